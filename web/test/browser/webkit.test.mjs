// The page in Debian's WebKitGTK, the engine of every browser on an iPhone,
// over WebDriver: whole runs, and lines edited at the prompt, read from the
// terminal widget's screen.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
    PROMPT_END,
    TITLE_ROWS,
    cursorOf,
    screenRows,
    serve,
    waitFor,
} from '@squawkorama/browsers/browser.mjs';
import { WebKit } from '@squawkorama/browsers/webkit.mjs';
import { LINE_EDITS, answered, prompted } from './screens.mjs';

describe('WebKitGTK', () => {
    let server;
    let webkit;
    before(async () => {
        server = await serve();
        webkit = await WebKit.launch();
    });
    after(async () => {
        await webkit?.close();
        await server?.close();
    });

    async function openParrot(t) {
        const page = await webkit.newPage();
        t.after(() => page.close());
        await page.goto(server.url);
        await waitForScreen(page, TITLE_ROWS);
        await waitFor(
            () => page.evaluate(() => document.activeElement === window.terminal.textarea),
            {
                what: 'the focus on the terminal',
            },
        );
        return page;
    }

    // Resolves with where the cursor is once the screen shows `rows`.
    async function waitForScreen(page, rows) {
        const expected = JSON.stringify(rows);
        await waitFor(async () => JSON.stringify(await page.evaluate(screenRows)) === expected, {
            failure: async () => {
                assert.deepEqual(await page.evaluate(screenRows), rows, 'timed out');
            },
        });
        return page.evaluate(cursorOf);
    }

    const waitForEnd = page =>
        waitFor(() => page.evaluate(() => !document.getElementById('again').hidden), {
            what: 'the end of the run',
        });

    test('a typed phrase is echoed, said three times with the squawk, and the run ends at Enter and runs again', async t => {
        const page = await openParrot(t);
        await page.type('POLLY WANTS A CRACKERS');
        await page.press('Backspace');
        const cursor = await waitForScreen(page, prompted('POLLY WANTS A CRACKER'));
        assert.deepEqual(cursor, { x: PROMPT_END.x + 21, y: PROMPT_END.y });
        await page.press('Enter');
        await waitForScreen(page, answered('POLLY WANTS A CRACKER'));
        // The run waits in its read for the last line.
        await waitFor(
            () =>
                page.evaluate(() => document.getElementById('terminal').dataset.linesAsked === '2'),
            { what: 'the read of the last line' },
        );
        assert.equal(
            await page.evaluate(() => document.getElementById('again').hidden),
            true,
            'the run did not wait for Enter',
        );
        await page.press('Enter');
        await waitForEnd(page);
        assert.equal(
            await page.evaluate(() => document.getElementById('message').textContent),
            'The parrot has flown off.',
        );
        await page.click('#again');
        await waitForScreen(page, TITLE_ROWS);
    });

    describe('the line on the screen is the line the program reads', () => {
        for (const { name, keys, said, columns } of LINE_EDITS) {
            test(name, async t => {
                const page = await openParrot(t);
                for (const key of keys) {
                    await (/^(Backspace|Control\+.)$/u.test(key)
                        ? page.press(key)
                        : page.type(key));
                }
                const cursor = await waitForScreen(page, prompted(said));
                assert.deepEqual(cursor, { x: PROMPT_END.x + columns, y: PROMPT_END.y });
                await page.press('Enter');
                await waitForScreen(page, answered(said));
            });
        }
    });

    test('Ctrl-C at the prompt: ^C is shown, and the run ends at once', async t => {
        const page = await openParrot(t);
        await page.type('HELLO');
        await page.press('Control+C');
        await waitForScreen(page, prompted('HELLO^C'));
        await waitForEnd(page);
        assert.equal(
            await page.evaluate(() => document.getElementById('message').textContent),
            'The parrot was interrupted.',
        );
    });
});
