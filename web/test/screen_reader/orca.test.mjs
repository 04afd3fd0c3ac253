// A blind user's run of the parrot: Debian's Orca reading the built page in
// Firefox ESR and Chromium, on a virtual X server with a window manager and a
// session bus of the test's own. What Orca says goes through a
// speech-dispatcher of the test's own to say.sh, which logs each utterance and
// takes as long as espeak-ng would to say it, so that Orca queues and cuts off
// speech as with a sound card. The keys are typed through xdotool, as a user
// types them (Shift for each capital), once what came before them is heard.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { access, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';
import {
    BROWSERS,
    LEAD,
    SQUAWK,
    TITLE_ROWS,
    literally,
    serve,
} from '@squawkorama/browsers/browser.mjs';

const SAY = fileURLToPath(new URL('say.sh', import.meta.url));
const PHRASE = 'HELLO WORLD';
// How long anything may take to be heard before the run counts as failed.
const HEARING_MS = 60000;

const PICTURE = /parrot.*MADE BY:? KELDERWICK/iu;
// The question over the prompt's two rows, as one line, heard without its
// colon.
const PROMPT = literally(
    TITLE_ROWS.slice(-2)
        .map(row => row.trim())
        .join(' ')
        .replace(/:$/u, ''),
);
const SAID = new RegExp(`${LEAD.trim()} ${PHRASE}(?![A-Z])`, 'u');
// The picture's letters read out one row or run at a time.
const LETTER_SOUP = /\b(s{3,}|p{3,}|q{3,})\b/iu;

// A new profile's first-run pages and prompts, which Orca would read, and
// nothing fetched from the network. A new profile also loads a hidden New Tab
// page as the page loads, which Orca takes for the page loaded ("Finished
// loading New Tab"); a user's browser has had it loaded long before. So too
// the bar that warns of a machine without unprivileged user namespaces (a
// chroot), which a user dismisses once: its events came with the page's and
// made more than Orca takes at once.
const FIREFOX_PREFERENCES = Object.entries({
    'app.update.enabled': false,
    'browser.aboutwelcome.enabled': false,
    'browser.newtab.preload': false,
    'browser.shell.checkDefaultBrowser': false,
    'browser.startup.homepage_override.mstone': 'ignore',
    'browser.tabs.warnOnClose': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    'security.sandbox.warn_unprivileged_namespaces': false,
    'startup.homepage_welcome_url': '',
    'toolkit.telemetry.reportingpolicy.firstRun': false,
})
    .map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`)
    .join('');

// The speech-dispatcher's settings: no sound card, its one output module
// say.sh.
function speechSettings(heard) {
    return {
        'speechd.conf': [
            'AudioOutputMethod "alsa"',
            'AudioALSADevice "null"',
            'AddModule "heard" "sd_generic" "heard.conf"',
            'DefaultModule heard',
            'DefaultLanguage "en"',
            // Orca is handed this one; none other is started.
            'DisableAutoSpawn',
        ],
        'modules/heard.conf': [
            `GenericExecuteSynth "printf %s \\'$DATA\\' | ${SAY} ${heard}"`,
            'GenericLanguage "en" "en" "utf-8"',
            'AddVoice "en" "MALE1" "en"',
        ],
    };
}

// Ends a process started by start() and all it started, unless it has ended.
async function endProcess(child) {
    if (child.exitCode !== null || child.signalCode !== null) {
        return;
    }
    const exited = once(child, 'exit');
    // Orca may not end at SIGTERM while it speaks.
    process.kill(-child.pid, 'SIGTERM');
    const ending = setTimeout(() => process.kill(-child.pid, 'SIGKILL'), 5000);
    await exited;
    clearTimeout(ending);
}

// Starts `command`, its output and errors in `logs` under `name`.
function start(logs, name, command, args, options = {}) {
    // A process group of its own, to be ended with all it starts.
    const child = spawn(command, args, {
        stdio: ['ignore', 'pipe', 'pipe'],
        detached: true,
        ...options,
    });
    const lines = [];
    for (const stream of [child.stdout, child.stderr]) {
        stream?.on('data', data => lines.push(String(data)));
    }
    logs.set(name, lines);
    return child;
}

// The first line a stream gives.
async function firstLine(stream) {
    const lines = createInterface({ input: stream });
    const [line] = await once(lines, 'line');
    lines.close();
    return line;
}

// One X display, session bus, speech-dispatcher, Orca and browser, all the
// test's own, ended by their process ids.
class Desktop {
    #children = [];
    logs = new Map();

    static async start(browserName, url) {
        const desktop = new Desktop();
        try {
            await desktop.#start(browserName, url);
        } catch (error) {
            await desktop.stop();
            throw error;
        }
        return desktop;
    }

    async #start(browserName, url) {
        this.folder = await mkdtemp(join(tmpdir(), 'squawkorama-orca-'));
        const folder = name => join(this.folder, name);
        this.heardFile = folder('heard.log');
        this.orcaDebug = folder('orca-debug.out');
        await writeFile(this.heardFile, '');
        for (const name of ['config/speech-dispatcher/modules', 'runtime', 'orca', 'home']) {
            await mkdir(folder(name), { recursive: true, mode: 0o700 });
        }
        for (const [name, lines] of Object.entries(speechSettings(this.heardFile))) {
            await writeFile(folder(`config/speech-dispatcher/${name}`), `${lines.join('\n')}\n`);
        }

        const xvfb = this.#own(
            start(
                this.logs,
                'Xvfb',
                'Xvfb',
                ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                {
                    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
                },
            ),
        );
        const display = `:${await firstLine(xvfb.stdio[3])}`;
        // The bus lasts as long as the `cat` it runs reads its input.
        this.bus = this.#own(
            start(
                this.logs,
                'dbus',
                'dbus-run-session',
                ['--', 'sh', '-c', 'echo "$DBUS_SESSION_BUS_ADDRESS"; exec cat'],
                {
                    stdio: ['pipe', 'pipe', 'pipe'],
                },
            ),
        );
        const busAddress = await firstLine(this.bus.stdout);
        const speechSocket = folder('runtime/speechd.sock');
        this.env = {
            ...process.env,
            DISPLAY: display,
            DBUS_SESSION_BUS_ADDRESS: busAddress,
            XDG_CONFIG_HOME: folder('config'),
            XDG_RUNTIME_DIR: folder('runtime'),
            XDG_CACHE_HOME: folder('home/.cache'),
            XDG_DATA_HOME: folder('home/.local/share'),
            HOME: folder('home'),
            SPEECHD_ADDRESS: `unix_socket:${speechSocket}`,
            GNOME_ACCESSIBILITY: '1',
        };
        const env = this.env;
        this.#own(start(this.logs, 'openbox', 'openbox', [], { env }));
        this.#own(
            start(
                this.logs,
                'speech-dispatcher',
                'speech-dispatcher',
                [
                    '--run-single',
                    '--timeout',
                    '0',
                    '--config-dir',
                    folder('config/speech-dispatcher'),
                    '--socket-path',
                    speechSocket,
                    '--log-dir',
                    folder('runtime'),
                ],
                { env },
            ),
        );
        await this.#exists(speechSocket);
        // Orca's debug file is block-buffered: it is read whole once Orca has
        // ended (endOrca), and kept with the rest on a failure.
        this.orca = this.#own(
            start(
                this.logs,
                'orca',
                'orca',
                [
                    '--disable',
                    'braille',
                    '--user-prefs',
                    folder('orca'),
                    '--debug-file',
                    this.orcaDebug,
                ],
                {
                    env,
                },
            ),
        );
        await this.hear(/Screen reader on/iu);
        this.#own(await this.#browser(browserName, url));
        return this;
    }

    async #browser(name, url) {
        const profile = join(this.folder, 'profile');
        if (name === 'firefox') {
            await mkdir(profile);
            await writeFile(join(profile, 'user.js'), FIREFOX_PREFERENCES);
            return start(
                this.logs,
                name,
                process.env.FIREFOX ?? 'firefox-esr',
                ['--no-remote', '--new-instance', '--profile', profile, url],
                {
                    env: this.env,
                },
            );
        }
        return start(
            this.logs,
            name,
            process.env.CHROMIUM ?? 'chromium',
            [
                '--force-renderer-accessibility',
                `--user-data-dir=${profile}`,
                '--no-sandbox',
                '--test-type',
                '--disable-gpu',
                '--no-first-run',
                '--no-default-browser-check',
                '--disable-background-networking',
                '--disable-component-update',
                '--disable-sync',
                '--password-store=basic',
                url,
            ],
            { env: this.env },
        );
    }

    // Waits until `path` exists, while the process that makes it runs.
    async #exists(path) {
        const deadline = Date.now() + HEARING_MS;
        while (
            !(await access(path).then(
                () => true,
                () => false,
            ))
        ) {
            assert.ok(Date.now() < deadline, `${path} was not made`);
            await sleep(50);
        }
    }

    #own(child) {
        this.#children.push(child);
        return child;
    }

    // Everything said so far: each utterance with the times it began and,
    // unless it was cut off, ended.
    async heard() {
        const utterances = [];
        for (const line of (await readFile(this.heardFile, 'utf8')).split('\n')) {
            const [, time, event, text] = line.match(/^(\d+) (begin|end) (.*)$/u) ?? [];
            if (event === 'begin') {
                utterances.push({ began: Number(time), ended: null, text });
            } else if (event === 'end') {
                utterances.at(-1).ended = Number(time);
            }
        }
        return utterances;
    }

    // Waits until an utterance after the first `from` that `pattern` finds has
    // been said to its end; resolves with its index and the time it began.
    async hear(pattern, from = 0) {
        const deadline = Date.now() + HEARING_MS;
        for (;;) {
            const heard = await this.heard();
            const index = heard.findIndex(
                (utterance, i) =>
                    i >= from && utterance.ended !== null && pattern.test(utterance.text),
            );
            if (index >= 0) {
                return { index, time: heard[index].began };
            }
            if (Date.now() > deadline) {
                const said = heard.map(u => `${u.text}${u.ended === null ? ' (cut off)' : ''}`);
                throw new Error(`${pattern} not heard; heard:\n${said.join('\n')}`);
            }
            await sleep(50);
        }
    }

    // Keys typed on the X server, as a keyboard would send them.
    async xdotool(...args) {
        const child = spawn('xdotool', args, { env: this.env, stdio: 'ignore' });
        const [status] = await once(child, 'exit');
        assert.equal(status, 0, `xdotool ${args.join(' ')}`);
    }

    type(text) {
        return this.xdotool('type', '--delay', '200', text);
    }

    key(name) {
        return this.xdotool('key', name);
    }

    // Orca's debug output, whole once Orca has ended.
    async endOrca() {
        await endProcess(this.orca);
        return readFile(this.orcaDebug, 'utf8');
    }

    // The end of the test's own processes, last started first.
    async stop() {
        for (const child of this.#children.reverse()) {
            if (child === this.bus && child.exitCode === null) {
                const exited = once(child, 'exit');
                child.stdin.end();
                await exited;
            } else if (child !== this.bus) {
                await endProcess(child);
            }
        }
        if (this.keep) {
            await writeFile(
                join(this.folder, 'output.log'),
                [...this.logs].map(([name, lines]) => `== ${name}\n${lines.join('')}`).join('\n'),
            );
        } else if (this.folder) {
            await rm(this.folder, { recursive: true, force: true });
        }
    }
}

let server;
before(async () => {
    server = await serve();
});
after(async () => {
    await server?.close();
});

for (const browserName of BROWSERS) {
    describe(browserName, () => {
        test('Orca reads the picture and the prompt, the phrase typed reaches the parrot, which says it three times, and the run ends and runs again', async t => {
            const desktop = await Desktop.start(browserName, server.url);
            t.after(() => desktop.stop());
            try {
                // The picture's text as the page loads, before or after Orca
                // has said it has; then the prompt.
                const loaded = await desktop.hear(/Finished loading/u);
                const picture = await desktop.hear(PICTURE);
                const asked = await desktop.hear(PROMPT, Math.max(loaded.index, picture.index));
                const loading = (await desktop.heard()).slice(loaded.index, asked.index + 1);
                t.diagnostic(
                    `the prompt heard ${(asked.time - loaded.time) / 1000} s after the page loaded: ${loading.map(u => u.text.trim()).join(' | ')}`,
                );

                await desktop.type(PHRASE);
                await desktop.key('Return');
                const said = await desktop.hear(SAID, asked.index);
                const ended = await desktop.hear(
                    new RegExp(
                        `${literally(LEAD.trim()).source}.*${literally(SQUAWK.trim()).source}`,
                        'u',
                    ),
                    said.index,
                );
                await desktop.key('Return');
                // The status and the button the focus moves to, in either order.
                const end = await desktop.hear(/The parrot has flown off/u, ended.index);
                const button = await desktop.hear(/Run again/u, ended.index);

                // Run again: the prompt, and the keys reaching the line once more.
                await desktop.key('Return');
                const askedAgain = await desktop.hear(PROMPT, Math.max(end.index, button.index));
                await desktop.type(PHRASE);
                await desktop.key('Return');
                await desktop.hear(SAID, askedAgain.index);

                const heard = (await desktop.heard()).map(utterance => utterance.text);
                const firstRun = heard.slice(loaded.index, end.index + 1).join('\n');
                assert.equal(firstRun.split(SAID).length - 1, 3, 'the three lines, each once');
                assert.equal(
                    heard.slice(0, asked.index).filter(text => PICTURE.test(text)).length,
                    1,
                    "the picture's text, once",
                );
                assert.doesNotMatch(heard.join('\n'), LETTER_SOUP);
                // More than 50 events at once, which Orca drops.
                assert.doesNotMatch(await desktop.endOrca(), /FLOOD/u);
            } catch (error) {
                desktop.keep = true;
                t.diagnostic(
                    `What was heard, and Orca's and the programs' logs, are in ${desktop.folder}`,
                );
                throw error;
            }
        });
    });
}
