// A blind user's desktop for the screen-reader tests: Debian's Orca on a
// virtual X server with a window manager and a session bus of the test's own.
// What Orca says goes through a speech-dispatcher of the test's own to
// heard_module.mjs, which logs each utterance and takes as long as espeak-ng
// would to say it, so that Orca queues and cuts off speech as with a sound
// card. The keys are
// typed through xdotool, as a user types them (Shift for each capital).
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { access, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';
import { waitFor } from '@squawkorama/browsers/waiting.mjs';
import { startXServer } from '@squawkorama/browsers/x_server.mjs';

const HEARD_MODULE = fileURLToPath(new URL('heard_module.mjs', import.meta.url));
// How long anything may take to be heard before the run counts as failed.
export const HEARING_MS = 60000;

// The speech-dispatcher's settings: no sound card, its one output module
// heard_module.mjs, logging to `heard`.
function speechSettings(heard) {
    return {
        'speechd.conf': [
            'AudioOutputMethod "alsa"',
            'AudioALSADevice "null"',
            `AddModule "heard" "${HEARD_MODULE}" "heard.conf"`,
            'DefaultModule heard',
            'DefaultLanguage "en"',
            // Orca is handed this one; none other is started.
            'DisableAutoSpawn',
        ],
        'modules/heard.conf': [`HeardLog "${heard}"`],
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

// The first line a stream gives; fails naming `what` if none has come by the
// deadline.
async function firstLine(stream, what) {
    const lines = [];
    const reader = createInterface({ input: stream }).on('line', line => lines.push(line));
    try {
        return await waitFor(() => lines[0], { what, timeout: HEARING_MS });
    } finally {
        reader.close();
    }
}

// One X display, session bus, speech-dispatcher and Orca, and the program the
// user is to hear, all the test's own, ended by their process ids.
export class Desktop {
    #children = [];
    logs = new Map();

    // `startProgram(desktop)` starts what the user is to hear, through
    // desktop.start(), once Orca is running.
    static async start(startProgram) {
        const desktop = new Desktop();
        try {
            await desktop.#start(startProgram);
        } catch (error) {
            await desktop.stop();
            throw error;
        }
        return desktop;
    }

    async #start(startProgram) {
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

        this.xServer = await startXServer();
        this.logs.set('Xvfb', this.xServer.output);
        const speechSocket = folder('runtime/speechd.sock');
        const env = {
            ...process.env,
            DISPLAY: this.xServer.display,
            XDG_CONFIG_HOME: folder('config'),
            XDG_RUNTIME_DIR: folder('runtime'),
            XDG_CACHE_HOME: folder('home/.cache'),
            XDG_DATA_HOME: folder('home/.local/share'),
            HOME: folder('home'),
            SPEECHD_ADDRESS: `unix_socket:${speechSocket}`,
            GNOME_ACCESSIBILITY: '1',
        };
        // The bus lasts as long as the `cat` it runs reads its input. What it
        // starts on demand, such as a terminal's server, has this environment.
        this.bus = this.start(
            'dbus',
            'dbus-run-session',
            ['--', 'sh', '-c', 'echo "$DBUS_SESSION_BUS_ADDRESS"; exec cat'],
            { stdio: ['pipe', 'pipe', 'pipe'], env },
        );
        const busAddress = await firstLine(this.bus.stdout, 'the session bus to give its address');
        this.env = { ...env, DBUS_SESSION_BUS_ADDRESS: busAddress };
        this.start('openbox', 'openbox', []);
        this.start('speech-dispatcher', 'speech-dispatcher', [
            '--run-single',
            '--timeout',
            '0',
            '--config-dir',
            folder('config/speech-dispatcher'),
            '--socket-path',
            speechSocket,
            '--log-dir',
            folder('runtime'),
        ]);
        await this.#exists(speechSocket);
        // Orca's debug file is block-buffered: it is read whole once Orca has
        // ended (endOrca), and kept with the rest on a failure.
        this.orca = this.start('orca', 'orca', [
            '--disable',
            'braille',
            '--user-prefs',
            folder('orca'),
            '--debug-file',
            this.orcaDebug,
        ]);
        await this.hear(/Screen reader on/iu);
        await startProgram(this);
    }

    // Starts `command` on this desktop, in a process group of its own to be
    // ended with all it starts, its output and errors logged under `name`.
    start(name, command, args, options = {}) {
        const child = spawn(command, args, {
            stdio: ['ignore', 'pipe', 'pipe'],
            detached: true,
            env: this.env,
            ...options,
        });
        const lines = [];
        for (const stream of [child.stdout, child.stderr]) {
            stream?.on('data', data => lines.push(String(data)));
        }
        this.logs.set(name, lines);
        this.#children.push(child);
        return child;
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
    // been said to its end, or, with `begun`, has begun; resolves with its
    // index and the time it began.
    async hear(pattern, from = 0, { begun = false } = {}) {
        const deadline = Date.now() + HEARING_MS;
        for (;;) {
            const heard = await this.heard();
            const index = heard.findIndex(
                (utterance, i) =>
                    i >= from &&
                    (begun || utterance.ended !== null) &&
                    pattern.test(utterance.text),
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
        await this.xServer?.stop();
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
