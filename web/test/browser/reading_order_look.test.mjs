// A row drawn in reading order keeps the widget's look, in pixels, in each
// engine, in the light and dark schemes and in forced colours:
// each cell of a right-to-left row, where its letter shows, looks as the
// widget draws a cell of a left-to-right row with the same attributes, the
// selection and the cursor's styles too.
import { TITLE_ROWS, waitFor, waitInPage } from '@squawkorama/browsers/browser.mjs';
import { inEachEngine } from './fixture.mjs';
import { shoot } from './readers.mjs';

const ESC = '\x1b';
// Written on each row: a left-to-right row whose fifth cell has the
// attributes, and a right-to-left one whose letter with them (written
// fourth) shows fifth, the letter written after it fourth. Vav and the full
// stop are narrow, so that the cells' edges show their background.
const plain = sgr => `ab .${ESC}[${sgr}m.${ESC}[0m`;
const rightToLeft = sgr => `ab ${ESC}[${sgr}mו${ESC}[0mו`;
const ATTRIBUTES = [
    { name: 'colours', sgr: '31;42' },
    { name: 'true colours', sgr: '38;2;200;120;0;48;2;0;60;120' },
    { name: 'dim', sgr: '2' },
    { name: 'bold', sgr: '1;34' },
    { name: 'inverse', sgr: '7' },
];
const STYLED = 4;
const CURSOR_STYLES = ['block', 'bar', 'underline'];
// The cursor moved off the rows looked at: in forced colours the page
// outlines its cell whatever its style.
const AWAY = '\x1b[20;1H';

// Run in the page: `rows` written from the top of the cleared screen, the
// terminal's focus as `focused`, the cursor then moved by `cursorAt`; each
// row's first cells' boxes.
async function writeRows(rows, focused, cursorAt = '') {
    const terminal = window.terminal;
    if (focused) {
        terminal.focus();
    } else {
        terminal.blur();
    }
    const text = `\x1b[H\x1b[2J${rows.join('\r\n')}${cursorAt}`;
    await new Promise(resolve => terminal.write(text, resolve));
    const drawn = terminal.element.querySelector('.xterm-rows').children;
    return rows.map((_, y) => {
        const { left, top, width, height } = drawn[y].getBoundingClientRect();
        const cell = width / terminal.cols;
        return Array.from({ length: 8 }, (__, x) => ({
            left: left + x * cell,
            top,
            width: cell,
            height,
        }));
    });
}

// The colours that make up a cell's look in screenshot `shot`: its
// background, above its letter; its ink, the colour farthest from that; and
// for the cursor's styles, its left edge and its bottom.
function lookOf(shot, { left, top, width, height }) {
    const background = shot.pixel(left + width / 2, top + 1.5);
    let ink = background;
    const distance = colour => Math.max(...colour.map((c, at) => Math.abs(c - background[at])));
    for (let y = top + 2; y < top + height - 2; y++) {
        for (let x = left + 2; x < left + width - 1; x++) {
            if (distance(shot.pixel(x, y)) > distance(ink)) {
                ink = shot.pixel(x, y);
            }
        }
    }
    return {
        background,
        ink,
        edge: shot.pixel(left + 0.5, top + height / 2),
        bottom: shot.pixel(left + width / 2, top + height - 1),
    };
}

// How the look of a cell differs from that of its `reference`, or null.
function difference(look, reference, what) {
    for (const part of Object.keys(reference)) {
        const off = Math.max(...look[part].map((c, at) => Math.abs(c - reference[part][at])));
        if (off > 40) {
            return `${what}, ${part}: ${look[part]} where the widget draws ${reference[part]}`;
        }
    }
    return null;
}

// Waits until each of `pairs`, `{ what, cell, reference }` (a cell and the
// look it should have, or another cell), looks alike in a screenshot: the
// widget draws in frames to come.
async function waitUntilAlike(page, pairs) {
    let differs;
    await waitFor(
        async () => {
            const shot = await shoot(page);
            const lookAt = cell => (cell.left === undefined ? cell : lookOf(shot, cell));
            differs = pairs
                .map(({ what, cell, reference }) =>
                    difference(lookOf(shot, cell), lookAt(reference), what),
                )
                .find(found => found !== null);
            return differs === undefined;
        },
        { failure: () => new Error(differs) },
    );
}

const SETTINGS = [
    { name: 'light', settings: { scheme: 'light' } },
    { name: 'dark', settings: { scheme: 'dark' } },
    { name: 'forced colours', settings: { scheme: 'dark', forcedColours: true } },
];

for (const { name, settings } of SETTINGS) {
    inEachEngine(
        import.meta.url,
        (browser, test) => {
            test(`${name}: a right-to-left row's cells look as the widget draws them`, async t => {
                const parrot = await browser.openParrot(t);
                const { page } = parrot;
                await parrot.waitForScreen(TITLE_ROWS);
                await waitInPage(page, () => document.querySelector('#terminal > pre') === null);
                await page.evaluate(() => {
                    window.terminal.options.cursorInactiveStyle = 'none';
                });

                // Each attribute, without the focus and so without a cursor.
                const rows = ATTRIBUTES.flatMap(({ sgr }) => [plain(sgr), rightToLeft(sgr)]);
                let cells = await page.evaluate(writeRows, rows, false, AWAY);
                await waitUntilAlike(
                    page,
                    ATTRIBUTES.flatMap((attribute, at) =>
                        [STYLED - 1, STYLED].map(x => ({
                            what: `${attribute.name}, cell ${x}`,
                            cell: cells[2 * at + 1][x],
                            reference: cells[2 * at][x],
                        })),
                    ),
                );

                // The selection, on the left-to-right row's fifth cell, then
                // on the letter that shows fifth.
                cells = await page.evaluate(writeRows, [plain('0'), rightToLeft('0')], false, AWAY);
                await page.evaluate(x => window.terminal.select(x, 0, 1), STYLED);
                await parrot.framesDrawn();
                let shot = await shoot(page);
                const selected = [STYLED - 1, STYLED].map(x => lookOf(shot, cells[0][x]));
                await page.evaluate(x => window.terminal.select(x, 1, 1), STYLED - 1);
                await waitUntilAlike(
                    page,
                    [STYLED - 1, STYLED].map((x, at) => ({
                        what: `the selection, cell ${x}`,
                        cell: cells[1][x],
                        reference: selected[at],
                    })),
                );
                await page.evaluate(() => window.terminal.clearSelection());

                // The cursor in each style, on the left-to-right row's fourth
                // cell, then at the end of the right-to-left row, where the
                // next letter will show: fourth.
                for (const style of CURSOR_STYLES) {
                    await page.evaluate(cursorStyle => {
                        window.terminal.options.cursorStyle = cursorStyle;
                    }, style);
                    cells = await page.evaluate(
                        writeRows,
                        [plain('0'), rightToLeft('0')],
                        true,
                        `\x1b[1;${STYLED}H`,
                    );
                    await parrot.framesDrawn();
                    shot = await shoot(page);
                    const cursor = lookOf(shot, cells[0][STYLED - 1]);
                    await page.evaluate(writeRows, [plain('0'), rightToLeft('0')], true);
                    await waitUntilAlike(page, [
                        {
                            what: `the cursor, ${style}`,
                            cell: cells[1][STYLED - 1],
                            reference: cursor,
                        },
                    ]);
                }
            });
        },
        { title: name, ...settings },
    );
}
