// The page in Debian's WebKitGTK, the engine of every browser on an iPhone,
// over WebDriver: whole runs, and lines edited at the prompt, read from the
// terminal widget's screen.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { TITLE_ROWS, serve } from '@squawkorama/browsers/browser.mjs';
import { WebKit } from '@squawkorama/browsers/webkit.mjs';
import { LINE_EDITS, answered, prompted } from './screens.mjs';

// The screen's rows down to the last with anything on it, their blanks at
// the end left out, and the cursor.
function readScreen() {
    const terminal = window.terminal;
    if (terminal?.buffer === undefined) {
        return { rows: [], cursor: null };
    }
    const buffer = terminal.buffer.active;
    const rows = [];
    for (let y = 0; y < terminal.rows; y++) {
        rows.push(
            buffer
                .getLine(buffer.viewportY + y)
                .translateToString(true)
                .trimEnd(),
        );
    }
    while (rows.length > 0 && rows.at(-1) === '') {
        rows.pop();
    }
    return { rows, cursor: { x: buffer.cursorX, y: buffer.cursorY } };
}

const trimmed = rows => rows.map(row => row.trimEnd());
// WebDriver reads the rows without their trailing blanks.
const promptedRows = typed => trimmed(prompted(typed));
const answeredRows = said => trimmed(answered(said));
const PROMPT_END = { x: TITLE_ROWS.at(-1).length, y: TITLE_ROWS.length - 1 };
const SETTLE_MS = 500;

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
        await waitForScreen(page, trimmed(TITLE_ROWS));
        const deadline = Date.now() + 10000;
        while (!(await page.evaluate(() => document.activeElement === window.terminal.textarea))) {
            assert.ok(Date.now() < deadline, 'the terminal did not take the focus');
            await sleep(20);
        }
        return page;
    }

    async function waitForScreen(page, rows) {
        const deadline = Date.now() + 10000;
        for (;;) {
            const screen = await page.evaluate(readScreen);
            if (JSON.stringify(screen.rows) === JSON.stringify(rows)) {
                return screen;
            }
            if (Date.now() > deadline) {
                assert.deepEqual(screen.rows, rows, 'timed out');
            }
            await sleep(20);
        }
    }

    const hasEnded = page => page.evaluate(() => !document.getElementById('again').hidden);

    test('a typed phrase is echoed, said three times with the squawk, and the run ends at Enter and runs again', async t => {
        const page = await openParrot(t);
        await page.type('POLLY WANTS A CRACKERS');
        await page.press('Backspace');
        const typed = await waitForScreen(page, promptedRows('POLLY WANTS A CRACKER'));
        assert.deepEqual(typed.cursor, { x: PROMPT_END.x + 21, y: PROMPT_END.y });
        await page.press('Enter');
        await waitForScreen(page, answeredRows('POLLY WANTS A CRACKER'));
        await sleep(SETTLE_MS);
        assert.equal(await hasEnded(page), false, 'the run did not wait for Enter');
        await page.press('Enter');
        while (!(await hasEnded(page))) {
            await sleep(20);
        }
        assert.equal(
            await page.evaluate(() => document.getElementById('message').textContent),
            'The parrot has flown off.',
        );
        await page.click('#again');
        await waitForScreen(page, trimmed(TITLE_ROWS));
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
                const typed = await waitForScreen(page, promptedRows(said));
                assert.deepEqual(typed.cursor, { x: PROMPT_END.x + columns, y: PROMPT_END.y });
                await page.press('Enter');
                await waitForScreen(page, answeredRows(said));
            });
        }
    });

    test('Ctrl-C at the prompt: ^C is shown, and the run ends at once', async t => {
        const page = await openParrot(t);
        await page.type('HELLO');
        await page.press('Control+C');
        await waitForScreen(page, promptedRows('HELLO^C'));
        while (!(await hasEnded(page))) {
            await sleep(20);
        }
        assert.equal(
            await page.evaluate(() => document.getElementById('message').textContent),
            'The parrot was interrupted.',
        );
    });
});
