// Where a row's characters show when right-to-left text is read in its order.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import bidiFactory from 'bidi-js';
import { cursorColumn, visualOrder } from '../../page/addons/visual_order.js';

const bidi = bidiFactory();

// A row of `columns` cells with `text` written from its first: a wide
// character (here only the full-width ！) takes two.
function row(text, columns = 24) {
    const cells = [];
    for (const character of text) {
        const wide = character === '！';
        cells.push({ text: character === ' ' ? '' : character, width: wide ? 2 : 1 });
        if (wide) {
            cells.push({ text: '', width: 0 });
        }
    }
    while (cells.length < columns) {
        cells.push({ text: '', width: 1 });
    }
    return cells;
}

// What shows from left to right, blanks and all, trailing blanks cut.
const shown = pieces =>
    pieces
        .map(({ text }) => text)
        .join('')
        .trimEnd();

test('rows in reading order, left to right as the row, each character in its cells', () => {
    const cases = [
        { name: 'Hebrew', written: 'שלום עולם', shows: 'םלוע םולש' },
        { name: 'after a prompt', written: 'SAY: שלום', shows: 'SAY: םולש' },
        { name: 'Latin between', written: 'שלום abc עולם', shows: 'םולש abc םלוע' },
        { name: 'digits keep their order', written: 'שלום 123 עולם', shows: 'םלוע 123 םולש' },
        { name: 'brackets mirrored', written: 'שלום (עולם)', shows: '(םלוע) םולש' },
        { name: 'Persian', written: 'سلام دنیا', shows: 'دنیا سلام' },
        { name: 'beyond the first plane (Phoenician)', written: 'a 𐤀𐤁', shows: 'a 𐤁𐤀' },
        { name: 'a wide character', written: 'ש！א', shows: 'א！ש' },
    ];
    for (const { name, written, shows } of cases) {
        const pieces = visualOrder(bidi, row(written));
        assert.equal(shown(pieces), shows, name);
        // Every column once, the pieces side by side across the row.
        let column = 0;
        for (const piece of pieces) {
            assert.equal(piece.column, column, `${name}: ${piece.text}`);
            column += piece.width;
        }
        assert.equal(column, 24, name);
    }
});

test('rows without right-to-left text are left as written', () => {
    for (const written of ['', 'HELLO WORLD', '123 (abc)', 'สวัสดี', '中文']) {
        assert.equal(visualOrder(bidi, row(written)), null, written);
    }
});

test('joining letters are one piece, shaped together; others a cell each', () => {
    const pieces = visualOrder(bidi, row('مرحبا بالعالم'));
    assert.deepEqual(
        pieces.slice(0, 3).map(({ text, width, rtl }) => ({ text, width, rtl })),
        [
            { text: 'بالعالم', width: 7, rtl: true },
            { text: ' ', width: 1, rtl: true },
            { text: 'مرحبا', width: 5, rtl: true },
        ],
    );
    assert.ok(visualOrder(bidi, row('שלום')).every(({ width }) => width === 1));
});

test('the cursor stands where the next character will show', () => {
    const cases = [
        { name: 'after Hebrew: left of it', written: 'SAY: שלום', at: 5 },
        { name: 'after a space after Hebrew', written: 'SAY: שלום ', at: 5 },
        { name: 'after Latin after Hebrew', written: 'SAY: שלום ab', at: 12 },
        { name: 'after digits after Hebrew', written: 'שלום 12', at: 2 },
        { name: 'in a joined run', written: 'مرحبا', at: 0 },
        { name: 'a row left to right', written: 'SAY: ab', at: null },
    ];
    for (const { name, written, at } of cases) {
        assert.equal(cursorColumn(bidi, row(written), [...written].length), at, name);
    }
});
