// The page in Debian's Chromium: what a user sees on the terminal widget,
// and the bytes the program wrote to it, from load to the end of the run.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import {
    CLEAR,
    LEAD,
    OPENING,
    OPENING_ROWS,
    PAUSE_MS,
    PROMPT_END,
    ParrotPage,
    SQUAWK,
    TITLE,
    TITLE_ROWS,
    echo,
    launch,
    serve,
} from './browser.mjs';

// Long enough after the last key for the program to have read and written
// all it will before the next read.
const SETTLE_MS = 500;

let server;
let chromium;
before(async () => {
    server = await serve();
    chromium = await launch();
});
after(async () => {
    await chromium?.close();
    await server?.close();
});

async function openParrot(t) {
    const parrot = await ParrotPage.open(chromium.browser, server.url);
    t.after(async () => {
        await parrot.close();
        assert.deepEqual(parrot.errors, [], 'errors on the page');
    });
    return parrot;
}

const prompted = typed => [...TITLE_ROWS.slice(0, -1), TITLE_ROWS.at(-1) + typed];
const answered = (typed, said) => [
    ...prompted(typed),
    '',
    '',
    LEAD + said,
    LEAD + said,
    LEAD + said + SQUAWK,
];

test('the picture stays up through the pause, then the title screen alone asks, cursor after the prompt', async t => {
    const parrot = await openParrot(t);
    await parrot.waitForScreen(OPENING_ROWS);
    await parrot.waitForScreen(TITLE_ROWS);
    assert.deepEqual((await parrot.screen()).cursor, PROMPT_END);
    assert.equal(await parrot.output(), OPENING + CLEAR + TITLE);

    const writes = (await parrot.writes()).filter(write => write.byProgram);
    const clearing = writes.findIndex(write => write.text.startsWith(CLEAR));
    assert.ok(clearing > 0, 'the widget came only after the pause, on a machine too busy to measure it');
    assert.equal(writes.slice(0, clearing).map(write => write.text).join(''), OPENING);
    // From the program's writes: the picture, as plain text before the widget
    // has loaded or written to the widget, and the clear.
    const shownEarly = (await parrot.earlyViews()).find(view => view.text === OPENING);
    const paused = writes[clearing].time - Math.min(writes[clearing - 1].time, shownEarly?.time ?? Infinity);
    assert.ok(paused >= PAUSE_MS && paused < PAUSE_MS + 500, `paused for ${paused} ms`);

    const pictureShown = (await parrot.screens()).filter(screen => screen.time < writes[clearing].time);
    assert.deepEqual(pictureShown.at(-1).rows, OPENING_ROWS);
});

test('a typed phrase is echoed, said three times with the squawk, and the run ends at Enter and runs again', async t => {
    const parrot = await openParrot(t);
    await parrot.waitForScreen(TITLE_ROWS);
    await parrot.type('POLLY WANTS A CRACKERS');
    await parrot.press('Backspace');
    await parrot.waitForScreen(prompted('POLLY WANTS A CRACKER'));
    assert.deepEqual((await parrot.screen()).cursor, { x: PROMPT_END.x + 21, y: PROMPT_END.y });

    await parrot.press('Enter');
    await parrot.waitForScreen(answered('POLLY WANTS A CRACKER', 'POLLY WANTS A CRACKER'));
    await sleep(SETTLE_MS);
    assert.equal(await parrot.hasEnded(), false, 'the run did not wait for Enter');

    await parrot.press('Enter');
    await parrot.waitForEnd();
    assert.equal(await parrot.page.$eval('#message', message => message.textContent), 'The parrot has flown off.');
    assert.equal(await parrot.output(), OPENING + CLEAR + TITLE + echo('POLLY WANTS A CRACKER'));

    await parrot.page.click('#again');
    await parrot.waitForScreen(OPENING_ROWS);
    await parrot.waitForScreen(TITLE_ROWS);
    assert.equal(await parrot.hasEnded(), false);
});

describe('the longest line kept', () => {
    const cases = [
        {
            name: '255 characters are said whole, and the run waits for Enter',
            typed: 'a'.repeat(255),
            said: 'a'.repeat(255),
            waitsForEnter: true,
        },
        {
            name: '256 characters: the first 255 are said, and the run ends without waiting',
            typed: 'b'.repeat(255) + 'c',
            said: 'b'.repeat(255),
            waitsForEnter: false,
        },
    ];
    for (const { name, typed, said, waitsForEnter } of cases) {
        test(name, async t => {
            const parrot = await openParrot(t);
            await parrot.waitForScreen(TITLE_ROWS);
            await parrot.type(typed);
            await parrot.press('Enter');
            if (waitsForEnter) {
                await sleep(SETTLE_MS);
                assert.equal(await parrot.hasEnded(), false, 'the run did not wait for Enter');
                await parrot.press('Enter');
            }
            await parrot.waitForEnd();

            assert.equal(await parrot.output(), OPENING + CLEAR + TITLE + echo(said));
            const { lines } = await parrot.screen();
            const shown = lines.slice(TITLE_ROWS.length - 1, TITLE_ROWS.length + 5);
            assert.deepEqual(shown, answered(typed, said).slice(TITLE_ROWS.length - 1));
        });
    }
});

describe('keys typed during the pause', () => {
    test('wait unseen, then show after the prompt, still to be edited', async t => {
        const parrot = await openParrot(t);
        await parrot.waitForScreen(OPENING_ROWS);
        await parrot.type('EARLY BIRX');
        await parrot.press('Backspace');
        await parrot.type('D');
        await sleep(50);
        const { rows } = await parrot.screen();
        // The widget may have taken the picture late in the pause, on a busy
        // machine too late for the keys to have come before its end.
        if (!(await parrot.output()).includes(CLEAR)) {
            assert.deepEqual(rows, OPENING_ROWS);
        }

        await parrot.waitForScreen(prompted('EARLY BIRD'));
        assert.deepEqual((await parrot.screen()).cursor, { x: PROMPT_END.x + 10, y: PROMPT_END.y });
        await parrot.type('S');
        await parrot.press('Enter');
        await parrot.waitForScreen(answered('EARLY BIRDS', 'EARLY BIRDS'));
    });

    test('a line and the Enter after it carry the run to its end, in order', async t => {
        const parrot = await openParrot(t);
        await parrot.waitForScreen(OPENING_ROWS);
        await parrot.type('HELLO');
        await parrot.press('Enter');
        await parrot.press('Enter');
        await parrot.waitForEnd();
        assert.deepEqual((await parrot.screen()).rows, answered('HELLO', 'HELLO'));
        assert.equal(await parrot.output(), OPENING + CLEAR + TITLE + echo('HELLO'));
    });
});

test('a paste arrives as if typed: its first line is learnt, the rest typed ahead', async t => {
    const parrot = await openParrot(t);
    await parrot.waitForScreen(TITLE_ROWS);
    await parrot.paste('PIECES OF EIGHT\nAHOY');
    const learnt = answered('PIECES OF EIGHT', 'PIECES OF EIGHT');
    learnt[learnt.length - 1] += 'AHOY';
    await parrot.waitForScreen(learnt);
    await sleep(SETTLE_MS);
    assert.equal(await parrot.hasEnded(), false, 'the run did not wait for Enter');

    await parrot.press('Enter');
    await parrot.waitForEnd();
    assert.equal(await parrot.output(), OPENING + CLEAR + TITLE + echo('PIECES OF EIGHT'));
});

describe('before the terminal widget has loaded', () => {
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
        const opened = ParrotPage.open(chromium.browser, server.url, async page => {
            await page.setRequestInterception(true);
            page.on('request', async request => {
                if (new URL(request.url()).pathname === '/xterm.mjs') {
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
        await page.waitForFunction(text => window.earlyViews.at(-1)?.text === text, {}, OPENING);
        await page.keyboard.type('EARLY BIRX');
        await page.keyboard.press('Backspace');
        await page.keyboard.type('D');
        await page.evaluate(() => {
            const clipboardData = new DataTransfer();
            clipboardData.setData('text/plain', ' TOO');
            document.body.dispatchEvent(new ClipboardEvent('paste', { clipboardData, bubbles: true }));
        });
        await sleep(PAUSE_MS + 300); // the clear and the title are written meanwhile
        assert.equal(await page.evaluate(() => window.terminal), undefined, 'the widget was not held back');
        release();

        const parrot = await opened;
        await parrot.waitForScreen(prompted('EARLY BIRD TOO'));
        assert.deepEqual((await parrot.screen()).cursor, { x: PROMPT_END.x + 14, y: PROMPT_END.y });
        assert.equal(await parrot.output(), OPENING + CLEAR + TITLE, 'the output was not written once, whole');
        // Plain text cannot clear the screen: it kept the picture until the widget came.
        for (const { text } of await parrot.earlyViews()) {
            assert.ok(OPENING.startsWith(text), `the plain text showed ${JSON.stringify(text)}`);
        }
        assert.equal(await page.$('#terminal > pre'), null, 'the plain text is still there');

        await parrot.press('Enter');
        await parrot.waitForScreen(answered('EARLY BIRD TOO', 'EARLY BIRD TOO'));
    });
});
