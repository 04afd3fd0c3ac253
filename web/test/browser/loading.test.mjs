// Before the terminal widget has loaded, in Debian's Chromium: the picture as
// plain text, and the keys typed meanwhile, with the widget held back or the
// processor slowed; and the picture kept, with the reason, when the program
// cannot be downloaded.
import assert from 'node:assert/strict';

import {
    OPENING,
    PROMPT_END,
    ParrotPage,
    TITLE_ROWS,
    holdPause,
    waitInPage,
} from '@squawkorama/browsers/browser.mjs';
import { inEachEngine } from './fixture.mjs';
import { UNTIL_ASKED, answered, prompted } from './screens.mjs';

inEachEngine(import.meta.url, (browser, test) => {
    test('the picture shows as plain text, the widget gets it once, and keys typed meanwhile wait for the prompt', async t => {
        // The widget held back until past the pause, as on a slow line.
        let release;
        const held = new Promise(resolve => {
            release = resolve;
        });
        let prepared;
        const preparing = new Promise(resolve => {
            prepared = resolve;
        });
        const opened = ParrotPage.open(browser.puppeteer, browser.url, async page => {
            await holdPause(page);
            // As on a first visit, the widget from the server, not the service worker.
            await page.setBypassServiceWorker(true);
            await page.setRequestInterception(true);
            page.on('request', async request => {
                if (new URL(request.url()).pathname === '/widget.js') {
                    await held;
                }
                await request.continue();
            });
            prepared(page);
        });
        const page = await preparing;
        t.after(async () => {
            release();
            const parrot = await opened;
            await parrot.close();
            assert.deepEqual(parrot.errors, [], 'errors on the page');
        });
        // The page may not have begun to load yet: until then it has no views.
        await waitInPage(page, text => window.earlyViews?.at(-1)?.text === text, OPENING);
        await page.keyboard.type('EARLY BIRX');
        await page.keyboard.press('Backspace');
        await page.keyboard.press('Escape');
        await page.keyboard.type('D');
        await page.evaluate(() => {
            const clipboardData = new DataTransfer();
            clipboardData.setData('text/plain', ' TOO');
            document.body.dispatchEvent(
                new ClipboardEvent('paste', { clipboardData, bubbles: true }),
            );
        });
        // The pause over, the program writes the clear and the title and asks
        // for its line meanwhile.
        await page.evaluate(() => window.endPause());
        await waitInPage(
            page,
            () => document.getElementById('terminal').dataset.linesAsked === '1',
        );
        assert.ok(
            await page.evaluate(() => window.terminal === undefined),
            'the widget was not held back',
        );
        release();

        const parrot = await opened;
        await parrot.waitForScreen(prompted('EARLY BIRD TOO'));
        assert.deepEqual((await parrot.screen()).cursor, {
            x: PROMPT_END.x + 14,
            y: PROMPT_END.y,
        });
        assert.equal(await parrot.output(), UNTIL_ASKED, 'the output was not written once, whole');
        // Plain text cannot clear the screen: it kept the picture until the widget came.
        for (const { text } of await parrot.earlyViews()) {
            assert.ok(OPENING.startsWith(text), `the plain text showed ${JSON.stringify(text)}`);
        }
        // The plain text goes once the widget has parsed its first write,
        // however long that takes on a busy machine.
        await waitInPage(page, () => document.querySelector('#terminal > pre') === null);

        await parrot.press('Enter');
        await parrot.waitForScreen(answered('EARLY BIRD TOO', 'EARLY BIRD TOO'));
    });

    test('keys typed all through its start, on a slow processor, reach the prompt in order', async t => {
        const parrot = await browser.openParrot(t, async page => {
            const session = await page.createCDPSession();
            await session.send('Emulation.setCPUThrottlingRate', { rate: 6 });
        });
        await waitInPage(parrot.page, text => window.earlyViews.at(-1)?.text === text, OPENING);
        const typed = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
        await parrot.page.keyboard.type(typed, { delay: 30 });
        await parrot.waitForScreen(prompted(typed));
    });

    test('the terminal keeps the height the plain text first showed as the widget takes over', async t => {
        const parrot = await browser.openParrot(t, page =>
            page.evaluateOnNewDocument(() => {
                window.terminalHeights = [];
                document.addEventListener('DOMContentLoaded', () => {
                    new ResizeObserver(([entry]) =>
                        window.terminalHeights.push(entry.borderBoxSize[0].blockSize),
                    ).observe(document.getElementById('terminal'));
                });
            }),
        );
        await parrot.waitForScreen(TITLE_ROWS);
        await waitInPage(parrot.page, () => document.querySelector('#terminal > pre') === null);
        const { heights, rows } = await parrot.page.evaluate(() => ({
            heights: window.terminalHeights,
            rows: window.terminal.rows,
        }));
        // The widget rounds its rows' height up: half a pixel more a row at
        // most, never less.
        const [first] = heights;
        assert.ok(
            heights.every(height => height >= first && height - first <= rows / 2),
            `heights ${heights}`,
        );
    });

    test('a program that cannot be downloaded is reported, and the picture stays', async t => {
        const parrot = await ParrotPage.open(browser.puppeteer, browser.url, async page => {
            await page.setBypassServiceWorker(true);
            await page.setRequestInterception(true);
            page.on('request', request =>
                new URL(request.url()).pathname === '/squawkorama.wasm'
                    ? request.respond({ status: 404, body: '' })
                    : request.continue(),
            );
        });
        t.after(() => parrot.close());
        await waitInPage(parrot.page, () =>
            document.getElementById('message').textContent.startsWith('The parrot could not start'),
        );
        assert.match(
            await parrot.page.evaluate(() => document.getElementById('message').textContent),
            /^The parrot could not start: \S*squawkorama\.wasm: 404 /u,
        );
        assert.equal(
            await parrot.page.evaluate(() => document.querySelector('#terminal > pre').textContent),
            OPENING,
        );
    });
});
