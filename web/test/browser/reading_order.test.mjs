// Right-to-left text on the page's terminal, as a reader sees it: where each
// letter shows, measured from the page's layout, the cursor where the next
// letter will show, and the phrase reaching the program as typed.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
    BROWSERS,
    PROMPT_END,
    ParrotPage,
    TITLE_ROWS,
    echo,
    launch,
    serve,
    waitInPage,
} from '@squawkorama/browsers/browser.mjs';
import { prompted } from './screens.mjs';

// Each phrase, what shows of it from left to right, and the column where the
// next letter typed shows.
const PHRASES = [
    { name: 'Hebrew', phrase: 'שלום עולם', shows: 'םלוע םולש', cursor: 0 },
    { name: 'Arabic', phrase: 'مرحبا بالعالم', shows: 'بالعالم مرحبا', cursor: 0 },
    { name: 'mixed', phrase: 'abc שלום 42 עולם!', shows: 'abc םלוע 42 םולש!', cursor: 4 },
];

// Run in the page: the row's pieces as they show, from left to right, each
// with its text, the bounds of its letters' ink box (from a DOM range) and
// the columns they stand in.
function shownRow(y) {
    const row = document.querySelector(`.reading-order[style*="top: ${y}px"]`);
    if (row === null) {
        return null;
    }
    const box = row.getBoundingClientRect();
    const cell = box.width / window.terminal.cols;
    const measure = element => {
        const range = document.createRange();
        range.selectNodeContents(element);
        const ink = range.getBoundingClientRect();
        const place = element.getBoundingClientRect();
        return {
            text: element.textContent,
            left: ink.left - box.left,
            right: ink.right - box.left,
            column: Math.round((place.left - box.left) / cell),
            columns: Math.round(place.width / cell),
        };
    };
    const pieces = [...row.querySelectorAll('.reading-order-text')].map(measure);
    const cursor = row.querySelector('.reading-order-cursor');
    return {
        cell,
        pieces: pieces.sort((a, b) => a.left - b.left),
        cursor: cursor && measure(cursor).column,
    };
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
        let browser;
        before(async () => {
            browser = await launch(browserName);
        });
        after(async () => {
            await browser?.close();
        });

        for (const { name, phrase, shows, cursor } of PHRASES) {
            test(`${name} shows in reading order, a letter to a cell, and reaches the program as typed`, async t => {
                const parrot = await ParrotPage.open(browser.browser, server.url);
                t.after(() => parrot.close());
                await parrot.waitForScreen(TITLE_ROWS);
                await parrot.type(phrase);
                // The buffer keeps the order typed.
                await parrot.waitForScreen(prompted(phrase));
                const top = await parrot.page.evaluate(
                    y =>
                        window.terminal.element.querySelector('.xterm-rows > div').offsetHeight * y,
                    PROMPT_END.y,
                );
                await waitInPage(parrot.page, shownRow, top);
                const row = await parrot.page.evaluate(shownRow, top);
                await parrot.page.screenshot({
                    path: `${process.env.SQUAWKORAMA_SHOTS ?? '/tmp'}/reading-order-${browserName}-${name}.png`,
                });
                const start = PROMPT_END.x;
                const typed = row.pieces.filter(({ column }) => column >= start);
                assert.equal(
                    typed
                        .map(({ text }) => text)
                        .join('')
                        .trimEnd(),
                    shows,
                    'the order shown',
                );
                for (const piece of typed.filter(({ text }) => text.trim() !== '')) {
                    // The letters' ink centred on their cells, evenly spaced
                    // whatever the font that draws them.
                    const centre = (piece.left + piece.right) / 2;
                    const cellsCentre = (piece.column + piece.columns / 2) * row.cell;
                    assert.ok(
                        Math.abs(centre - cellsCentre) <= row.cell / 4,
                        `${piece.text} off its cells: ${JSON.stringify(piece)}, cell ${row.cell}`,
                    );
                }
                assert.equal(row.cursor, start + cursor, 'the cursor');
                await parrot.press('Enter');
                await parrot.press('Enter');
                await parrot.waitForEnd();
                assert.ok(
                    (await parrot.output()).includes(Buffer.from(echo(phrase)).toString('latin1')),
                );
                assert.deepEqual(parrot.errors, []);
            });
        }
    });
}
