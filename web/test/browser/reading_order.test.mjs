// Right-to-left text on the page's terminal, as a reader sees it, in
// Chromium, Firefox and WebKitGTK: where each letter shows, measured from the
// page's layout, the cursor where the next letter will show, and the phrase
// reaching the program as typed. And the light and dark schemes in WebKitGTK,
// which follows the GTK theme (display.test.mjs checks them in the others).
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import {
    PROMPT_END,
    ParrotPage,
    TITLE_ROWS,
    WebKit,
    pageWatchers,
    serveWithPrelude,
    waitFor,
    waitInPage,
} from '@squawkorama/browsers/browser.mjs';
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
// each piece with its text, the bounds of its letters' ink box (from a DOM
// range) and the columns it stands in; null until it is drawn.
function shownRow(y) {
    const top = window.terminal.element.querySelector('.xterm-rows > div').offsetHeight * y;
    const row = document.querySelector(`.reading-order[style*="top: ${top}px"]`);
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
            const { page } = parrot;
            await parrot.waitForScreen(TITLE_ROWS);
            await waitInPage(page, () => document.activeElement === window.terminal.textarea);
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
                    const drawn = await page.evaluate(shownRow, PROMPT_END.y).catch(() => null);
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
});

// WebKitGTK takes the scheme from the GTK theme its MiniBrowser starts with;
// it has no forced colours, and its driver takes no screenshot through the
// project's client, so the colours are those the page computes.
describe('webkit: the light and dark schemes', () => {
    let server;
    before(async () => {
        server = await serveWithPrelude(pageWatchers);
    });
    after(async () => {
        await server?.close();
    });

    for (const [scheme, theme] of [
        ['light', 'Adwaita'],
        ['dark', 'Adwaita:dark'],
    ]) {
        it(`${scheme}: the page and the terminal in it, text at 7:1`, async t => {
            // The driver and its browser take this process's environment.
            process.env.GTK_THEME = theme;
            const webkit = await WebKit.launch().finally(() => delete process.env.GTK_THEME);
            let parrot;
            t.after(async () => {
                await parrot?.close();
                await webkit.close();
                assert.deepEqual(parrot?.errors, [], 'errors on the page');
            });
            parrot = await ParrotPage.openInWebKit(webkit, server.url);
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
    }
});
