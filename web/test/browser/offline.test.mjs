// The page after its first visit: a whole run with the server gone, a new
// build on the server taken whole, page and script together, and in
// Chromium, installable as an app.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { appendFile, cp, mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { createSiteServer } from '../../server/serve.mjs';
import {
    BROWSERS,
    CLEAR,
    OPENING,
    ParrotPage,
    TITLE,
    TITLE_ROWS,
    echo,
    launch,
    serve,
    site,
    waitInPage,
} from '@squawkorama/browsers/browser.mjs';

const tools = fileURLToPath(new URL('../../tools', import.meta.url));

// A copy of the built site, served on one port of localhost that stays the
// same when the server is stopped and started again: the same origin.
class Deployment {
    static async start() {
        const folder = await mkdtemp(join(tmpdir(), 'squawkorama-site-'));
        await cp(site, folder, { recursive: true });
        const deployment = new Deployment(folder);
        await deployment.up(0);
        return deployment;
    }

    constructor(folder) {
        this.folder = folder;
    }

    async up(port = this.port) {
        this.server = await createSiteServer(this.folder);
        await new Promise(resolve => this.server.listen(port, '127.0.0.1', resolve));
        this.port = this.server.address().port;
        this.url = `http://127.0.0.1:${this.port}/`;
    }

    async down() {
        this.server.closeAllConnections();
        await new Promise(resolve => this.server.close(resolve));
    }

    // Another build: a changed page and a changed script, each marked, and
    // its service worker written as the build writes it.
    async changeBuild() {
        const file = name => join(this.folder, name);
        await appendFile(file('index.html'), '<meta name="build" content="next">\n');
        await appendFile(file('page.js'), 'globalThis.scriptBuild = "next";\n');
        const worker = await readFile(file('service_worker.js'), 'utf8');
        const files = Array.from(
            worker.matchAll(/^ {4}'(.+)': '[0-9a-f]{64}',$/gmu),
            ([, name]) => name,
        ).join(',');
        await promisify(execFile)('cmake', [
            `-DSITE=${this.folder}`,
            `-DFILES=${files}`,
            `-DTEMPLATE=${join(tools, '..', 'page', 'service_worker.js')}`,
            `-DOUTPUT=${file('service_worker.js')}`,
            '-P',
            join(tools, 'service_worker.cmake'),
        ]);
        // The old compressed copies would be sent instead.
        for (const name of ['index.html', 'page.js', 'service_worker.js']) {
            await rm(file(`${name}.br`));
            await rm(file(`${name}.gz`));
        }
    }

    async remove() {
        await rm(this.folder, { recursive: true, force: true });
    }
}

// Which build the page and its script came from, once the program has
// asked for its line: 'next' for the changed one.
const builds = async parrot => {
    await parrot.waitForScreen(TITLE_ROWS);
    return parrot.page.evaluate(() => ({
        page: document.querySelector('meta[name="build"]')?.content ?? 'first',
        script: globalThis.scriptBuild ?? 'first',
        controlled: navigator.serviceWorker.controller !== null,
    }));
};

async function playRun(parrot) {
    assert.equal(await parrot.playWholeRun('HELLO'), OPENING + CLEAR + TITLE + echo('HELLO'));
}

for (const browserName of BROWSERS) {
    describe(browserName, () => {
        let browser;
        let deployment;
        before(async () => {
            browser = await launch(browserName);
            deployment = await Deployment.start();
        });
        after(async () => {
            await browser?.close();
            await deployment?.down();
            await deployment?.remove();
        });

        test('after the first visit a whole run plays offline, and a new build is taken whole', async t => {
            const parrot = await ParrotPage.open(browser.browser, deployment.url);
            t.after(async () => {
                await parrot.close();
                assert.deepEqual(parrot.errors, [], 'errors on the page');
            });
            await parrot.waitForScreen(TITLE_ROWS);
            await parrot.page.evaluate(() => navigator.serviceWorker.ready);

            await deployment.down();
            if (browserName === 'chromium') {
                await parrot.page.setOfflineMode(true);
            }
            await parrot.page.reload();
            assert.deepEqual(await builds(parrot), {
                page: 'first',
                script: 'first',
                controlled: true,
            });
            await playRun(parrot);

            await deployment.changeBuild();
            await deployment.up();
            if (browserName === 'chromium') {
                await parrot.page.setOfflineMode(false);
            }
            // This load still runs the build it has, whole, while the browser
            // fetches the new one beside it.
            await parrot.page.reload();
            assert.deepEqual(await builds(parrot), {
                page: 'first',
                script: 'first',
                controlled: true,
            });
            await waitInPage(
                parrot.page,
                async () => (await navigator.serviceWorker.getRegistration())?.waiting !== null,
            );

            await parrot.page.reload();
            assert.deepEqual(await builds(parrot), {
                page: 'next',
                script: 'next',
                controlled: true,
            });
            await playRun(parrot);
            // The first build's files are gone from the browser.
            await waitInPage(parrot.page, async () => (await caches.keys()).length === 1);
        });

        if (browserName === 'chromium') {
            test('the page can be installed as an app', async t => {
                const server = await serve();
                const parrot = await ParrotPage.open(browser.browser, server.url);
                t.after(async () => {
                    await parrot.close();
                    await server.close();
                    assert.deepEqual(parrot.errors, [], 'errors on the page');
                });
                await parrot.waitForScreen(TITLE_ROWS);
                const session = await parrot.page.createCDPSession();
                const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
                assert.deepEqual(installabilityErrors, []);
                const { url, errors } = await session.send('Page.getAppManifest');
                assert.equal(new URL(url).pathname, '/manifest.webmanifest');
                assert.deepEqual(errors, []);
            });
        }
    });
}
