// Right-to-left text on the page's terminal, as a reader sees it, in
// Chromium, Firefox and WebKitGTK: where each letter shows, measured from the
// page's layout, the cursor where the next letter will show, and the phrase
// reaching the program as typed; every frame while a phrase is typed in
// reading order, none in the order typed. And the light and dark schemes,
// which WebKitGTK follows from the GTK theme. The pixels are checked in reading_order_pixels.test.mjs and
// reading_order_look.test.mjs.
import assert from 'node:assert/strict';
import { PROMPT_END, TITLE_ROWS, waitFor, waitInPage } from '@squawkorama/browsers/browser.mjs';
import bidiFactory from 'bidi-js';
import { visualOrder } from '../../page/addons/visual_order.js';
import { inEachEngine } from './fixture.mjs';
import { contrast } from './readers.mjs';
import { answered, prompted } from './screens.mjs';

// Each phrase, what shows of it from left to right, and the column where the
// next letter typed shows.
const PHRASES = [
    { name: 'Hebrew', phrase: 'שלום עולם', shows: 'םלוע םולש', cursor: 0 },
    { name: 'Arabic', phrase: 'مرحبا بالعالم', shows: 'بالعالم مرحبا', cursor: 0 },
    { name: 'mixed', phrase: 'abc שלום 42 עולם!', shows: 'abc םלוע 42 םולש!', cursor: 4 },
];

// Run in the page: the row on screen row `y` as it shows, from left to right,
// each of its spans with its text, the bounds of its letters' ink box (from
// a DOM range) and the columns it stands in; null while it is not shown.
function shownRow(y) {
    const row = window.terminal.element.querySelector('.xterm-rows').children[y];
    if (getComputedStyle(row).visibility !== 'visible') {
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
    const pieces = [...row.children].filter(span => span.textContent !== '').map(measure);
    const cursor = row.querySelector('.xterm-cursor');
    return {
        cell,
        pieces: pieces.sort((a, b) => a.left - b.left),
        cursor: cursor && measure(cursor).column,
    };
}

// What a row of `columns` cells holding `text` shows from left to right, in
// reading order, its spans' texts in turn.
function readingOrder(text, columns) {
    const cells = [...text].map(character => ({ text: character.trim(), width: 1 }));
    while (cells.length < columns) {
        cells.push({ text: '', width: 1 });
    }
    const pieces = visualOrder(bidiFactory(), cells);
    return (pieces === null ? text : pieces.map(piece => piece.text).join('')).trimEnd();
}

// Run in the page: every frame from now on, what screen row `y` shows, its
// spans' texts from left to right; the frames that show other than one of
// `allowed`, and how many frames showed the row, in `window.framesSeen`.
function watchFrames(y, allowed) {
    const seen = { shown: 0, otherwise: [], stop: false };
    window.framesSeen = seen;
    const watch = () => {
        const row = window.terminal.element.querySelector('.xterm-rows').children[y];
        if (getComputedStyle(row).visibility === 'visible') {
            const left = span => span.getBoundingClientRect().left;
            const shown = [...row.children]
                .filter(span => span.textContent !== '')
                .sort((a, b) => left(a) - left(b))
                .map(span => span.textContent)
                .join('')
                .trimEnd();
            seen.shown++;
            if (!allowed.includes(shown)) {
                seen.otherwise.push(shown);
            }
        }
        if (!seen.stop) {
            requestAnimationFrame(watch);
        }
    };
    requestAnimationFrame(watch);
}

// Run in the page: what watchFrames saw, the watch stopped.
function framesSeen() {
    window.framesSeen.stop = true;
    return window.framesSeen;
}

// Run in the page: the colours of the page and of the terminal, as drawn.
function schemeColours() {
    const rgb = colour => colour.match(/\d+/gu).slice(0, 3).map(Number);
    const { color, backgroundColor } = getComputedStyle(document.body);
    const { foreground, background } = window.terminal.options.theme;
    const hex = colour => colour.match(/[0-9a-f]{2}/giu).map(part => parseInt(part, 16));
    return {
        dark: matchMedia('(prefers-color-scheme: dark)').matches,
        page: [rgb(color), rgb(backgroundColor)],
        terminal: [hex(foreground), hex(background)],
    };
}

inEachEngine(import.meta.url, (browser, test) => {
    for (const { name, phrase, shows, cursor } of PHRASES) {
        test(`${name} shows in reading order, a letter to a cell, and reaches the program as typed`, async t => {
            const parrot = await browser.openParrot(t);
            await parrot.waitForScreen(TITLE_ROWS);
            await waitInPage(
                parrot.page,
                () => document.activeElement === window.terminal.textarea,
            );
            await parrot.type(phrase);
            // The buffer keeps the order typed.
            await parrot.waitForScreen(prompted(phrase));
            // The row drawn again once it holds every letter typed, in
            // whatever order.
            const start = PROMPT_END.x;
            const letters = text => [...text.replaceAll(' ', '')].sort().join('');
            let shown;
            const { row, typed } = await waitFor(
                async () => {
                    const drawn = await parrot.evaluate(shownRow, PROMPT_END.y).catch(() => null);
                    const pieces = drawn?.pieces.filter(({ column }) => column >= start) ?? [];
                    shown = pieces.map(({ text }) => text).join('');
                    return letters(shown) === letters(phrase) && { row: drawn, typed: pieces };
                },
                { failure: () => new Error(`timed out; the row shows ${shown}`) },
            );
            assert.equal(shown.trimEnd(), shows, 'the order shown');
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
            await parrot.waitForScreen(answered(phrase));
        });
    }

    test('a row with right-to-left text is never painted in the order typed', async t => {
        const parrot = await browser.openParrot(t);
        await parrot.waitForScreen(TITLE_ROWS);
        await waitInPage(parrot.page, () => document.activeElement === window.terminal.textarea);
        const phrase = PHRASES.at(-1).phrase;
        const columns = await parrot.evaluate(() => window.terminal.cols);
        const prompt = TITLE_ROWS.at(-1);
        const allowed = [...phrase, ''].map((_, typed) =>
            readingOrder(prompt + phrase.slice(0, typed), columns),
        );
        await parrot.evaluate(watchFrames, PROMPT_END.y, allowed);
        for (const letter of phrase) {
            await parrot.type(letter);
        }
        await parrot.waitForScreen(prompted(phrase));
        const last = allowed.at(-1);
        await waitFor(async () => (await parrot.evaluate(shownRow, PROMPT_END.y)) !== null, {
            what: last,
        });
        await waitInPage(parrot.page, () => window.framesSeen.shown > 0);
        const { shown, otherwise } = await parrot.evaluate(framesSeen);
        t.diagnostic(`${shown} frames watched`);
        assert.deepEqual(otherwise, [], 'frames not in reading order');
    });
});

// The light and dark schemes, as the page computes its colours: WebKitGTK
// takes the scheme from the GTK theme its MiniBrowser starts with.
// display.test.mjs checks Chromium's and Firefox's on their screenshots too.
for (const scheme of ['light', 'dark']) {
    inEachEngine(
        import.meta.url,
        (browser, test) => {
            test(`${scheme}: the page and the terminal in it, text at 7:1`, async t => {
                const parrot = await browser.openParrot(t);
                await parrot.waitForScreen(TITLE_ROWS);
                const colours = await parrot.evaluate(schemeColours);
                assert.equal(colours.dark, scheme === 'dark');
                for (const part of ['page', 'terminal']) {
                    const [text, background] = colours[part];
                    assert.equal(
                        background.reduce((sum, c) => sum + c) > 384,
                        scheme === 'light',
                        `the ${part}'s background`,
                    );
                    assert.ok(contrast(text, background) >= 7, `the ${part}'s text`);
                }
            });
        },
        { title: `the ${scheme} scheme`, scheme },
    );
}
