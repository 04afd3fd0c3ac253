// The page on a phone, as Chromium emulates one: the terminal fitted to
// screens 320 to 412 pixels wide, typed on after a tap, and turned.
import assert from 'node:assert/strict';

import {
    OPENING_ROWS,
    PROMPT_END,
    TITLE_ROWS,
    holdPause,
    waitFor,
    waitInPage,
} from '@squawkorama/browsers/browser.mjs';
import { FULL_FONT_SIZE, LEAST_COLUMNS, MOST_COLUMNS } from '../../page/addons/fit.js';
import { inEachEngine } from './fixture.mjs';
import { answered, prompted, wholeRun } from './screens.mjs';

const phone = (width, height = 800) => ({
    width,
    height,
    isMobile: true,
    hasTouch: true,
    deviceScaleFactor: 3,
});
// The terminal's size and place on the page, and whether the widget wrapped any line.
const layout = parrot =>
    parrot.page.evaluate(() => {
        const box = document.getElementById('terminal');
        const style = getComputedStyle(box);
        const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
        const buffer = window.terminal.buffer.active;
        let wrapped = false;
        for (let y = 0; y < buffer.length; y++) {
            wrapped ||= buffer.getLine(y).isWrapped;
        }
        return {
            scrollWidth: document.documentElement.scrollWidth,
            clientWidth: document.documentElement.clientWidth,
            right: screen.right,
            // The room in the terminal's box beside its columns.
            room:
                box.clientWidth -
                parseFloat(style.paddingLeft) -
                parseFloat(style.paddingRight) -
                screen.width,
            columns: window.terminal.cols,
            fontSize: window.terminal.options.fontSize,
            wrapped,
        };
    });
// The screen's lines, rows joined where the widget wrapped them, down to the last written.
const lines = async parrot => {
    const shown = (await parrot.screen()).lines;
    while (shown.length > 0 && shown.at(-1) === '') {
        shown.pop();
    }
    return shown;
};
const waitForLines = (parrot, expected) =>
    waitFor(async () => JSON.stringify(await lines(parrot)) === JSON.stringify(expected), {
        failure: async () => {
            assert.deepEqual(await lines(parrot), expected, 'timed out');
        },
    });
// Where the cursor is after `typed` at the prompt, at `columns` a row.
const cursorAfter = (typed, columns) => {
    const end = PROMPT_END.x + typed.length;
    return { x: end % columns, y: PROMPT_END.y + Math.floor(end / columns) };
};
// A tenth of a pixel more font on the fewest columns of monospace (0.6 ems
// each) is that many pixels, a tenth more.
const FONT_STEP_ROOM = LEAST_COLUMNS * 0.6 * 0.1 + 0.1;
const PHRASE = 'PIECES OF EIGHT, PIECES OF SILVER';

inEachEngine(import.meta.url, (browser, test) => {
    const widths = [
        { width: 320, fontSize: 'as large as fits' },
        { width: 360, fontSize: 'as large as fits' },
        { width: 393, fontSize: 'at least 12 px' },
        { width: 412, fontSize: 'at least 12 px' },
    ];
    for (const { width, fontSize } of widths) {
        test(`${width} pixels wide: the picture unwrapped, the font ${fontSize}, a long phrase typed, erased and typed again after a tap`, async t => {
            // The pause held while the picture is measured.
            const parrot = await browser.openParrot(t, async page => {
                await page.setViewport(phone(width));
                await holdPause(page);
            });
            await parrot.waitForScreen(OPENING_ROWS);
            const shown = await layout(parrot);
            assert.ok(
                shown.scrollWidth <= shown.clientWidth,
                `the page scrolls sideways: ${shown.scrollWidth} > ${shown.clientWidth}`,
            );
            assert.ok(
                shown.right <= shown.clientWidth,
                `the terminal ends at ${shown.right} of ${shown.clientWidth}`,
            );
            assert.equal(shown.wrapped, false, 'the picture wrapped');
            assert.ok(shown.columns >= LEAST_COLUMNS, `${shown.columns} columns`);
            if (fontSize === 'at least 12 px') {
                assert.ok(shown.fontSize >= 12, `a font of ${shown.fontSize} px`);
            } else {
                assert.equal(shown.columns, LEAST_COLUMNS);
                assert.ok(
                    shown.room < FONT_STEP_ROOM,
                    `${shown.room} px to spare at ${shown.fontSize} px`,
                );
            }

            await parrot.page.evaluate(() => window.endPause());
            await parrot.waitForScreen(TITLE_ROWS);
            await parrot.page.evaluate(() => document.activeElement.blur());
            const box = await (await parrot.page.$('.xterm-screen')).boundingBox();
            await parrot.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
            await parrot.type(PHRASE);
            await waitForLines(parrot, prompted(PHRASE));
            assert.equal(
                (await layout(parrot)).wrapped,
                true,
                "the phrase fitted on the prompt's row",
            );
            assert.deepEqual((await parrot.screen()).cursor, cursorAfter(PHRASE, shown.columns));

            for (let count = 0; count < PHRASE.length; count++) {
                await parrot.press('Backspace');
            }
            await parrot.waitForScreen(TITLE_ROWS);
            assert.deepEqual((await parrot.screen()).cursor, PROMPT_END);

            await parrot.type('PIECES OF EIGHT, PIECES OF GOLD');
            await parrot.press('Control+W');
            await parrot.type('SILVER');
            await waitForLines(parrot, prompted(PHRASE));
            assert.deepEqual((await parrot.screen()).cursor, cursorAfter(PHRASE, shown.columns));
            await parrot.press('Enter');
            await waitForLines(parrot, answered(PHRASE, PHRASE));
            assert.equal(await parrot.output(), wholeRun(PHRASE));
        });
    }

    test('turned to landscape and back while typing: the terminal fits again, and the screen and the line are kept', async t => {
        const parrot = await browser.openParrot(t, page => page.setViewport(phone(412)));
        await parrot.waitForScreen(TITLE_ROWS);
        await parrot.type(PHRASE);
        await waitForLines(parrot, prompted(PHRASE));

        await parrot.page.setViewport(phone(915, 412));
        await waitInPage(parrot.page, cols => window.terminal.cols === cols, MOST_COLUMNS);
        assert.equal((await layout(parrot)).fontSize, FULL_FONT_SIZE);
        await parrot.waitForScreen(prompted(PHRASE));
        assert.deepEqual((await parrot.screen()).cursor, cursorAfter(PHRASE, MOST_COLUMNS));

        await parrot.page.setViewport(phone(412));
        await waitInPage(parrot.page, cols => window.terminal.cols === cols, LEAST_COLUMNS);
        await waitForLines(parrot, prompted(PHRASE));
        assert.deepEqual((await parrot.screen()).cursor, cursorAfter(PHRASE, LEAST_COLUMNS));
        for (let count = 0; count < 'SILVER'.length; count++) {
            await parrot.press('Backspace');
        }
        await parrot.type('GOLD');
        await parrot.press('Enter');
        const said = PHRASE.replace('SILVER', 'GOLD');
        await waitForLines(parrot, answered(said, said));
        assert.equal(await parrot.output(), wholeRun(said));
    });
});
