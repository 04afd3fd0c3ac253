// A blind user's run of the parrot: Debian's Orca reading the built page in
// Firefox ESR and Chromium, on a desktop of the test's own (desktop.mjs). The
// keys are typed once what came before them is heard.
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
    BROWSERS,
    LEAD,
    SQUAWK,
    TITLE_ROWS,
    literally,
    serve,
} from '@squawkorama/browsers/browser.mjs';
import { Desktop } from './desktop.mjs';

const PHRASE = 'HELLO WORLD';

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

// Starts the browser `name` on the desktop, showing `url`.
async function startBrowser(desktop, name, url) {
    const profile = join(desktop.folder, 'profile');
    if (name === 'firefox') {
        await mkdir(profile);
        await writeFile(join(profile, 'user.js'), FIREFOX_PREFERENCES);
        return desktop.start(name, process.env.FIREFOX ?? 'firefox-esr', [
            '--no-remote',
            '--new-instance',
            '--profile',
            profile,
            url,
        ]);
    }
    return desktop.start(name, process.env.CHROMIUM ?? 'chromium', [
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
    ]);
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
            const desktop = await Desktop.start(started =>
                startBrowser(started, browserName, server.url),
            );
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
