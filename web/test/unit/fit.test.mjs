// The terminal's columns and font size for the width it has.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';
import {
    FULL_FONT_SIZE,
    LEAST_COLUMNS,
    MOST_COLUMNS,
    ROWS,
    fitColumns,
} from '../../page/addons/fit.js';

// DejaVu Sans Mono, Debian's monospace font: a cell 0.602 times the font size.
const SHARE = 0.602;

test('phones, tablets and desktops: the columns and the font size', () => {
    // The terminal's width on the page, its margins taken off: 24 px on a phone.
    const cases = [
        { screen: 'a 320-pixel phone', width: 296, columns: 50, fontSize: 9.8 },
        { screen: 'a 360-pixel phone', width: 336, columns: 50, fontSize: 11.1 },
        { screen: 'a 412-pixel phone', width: 388, columns: 50, fontSize: 12.8 },
        { screen: '50 columns at the full size, exactly', width: 451.5, columns: 50, fontSize: 15 },
        { screen: 'a little less', width: 451, columns: 50, fontSize: 14.9 },
        { screen: 'a 600-pixel tablet', width: 576, columns: 63, fontSize: 15 },
        { screen: '80 columns at the full size, exactly', width: 722.4, columns: 80, fontSize: 15 },
        { screen: 'a desktop', width: 1200, columns: 80, fontSize: 15 },
    ];
    for (const { screen, width, columns, fontSize } of cases) {
        assert.deepEqual(fitColumns(width, SHARE), { columns, fontSize }, screen);
    }
});

test('at every width the terminal fits, is legible or as large as 50 columns allow, and has as many columns as fit', () => {
    for (let width = 200; width <= 1000; width += 0.5) {
        const { columns, fontSize } = fitColumns(width, SHARE);
        const at = `at ${width} px: ${columns} columns at ${fontSize} px`;
        const fits = (count, size) => count * size * SHARE <= width + 1e-9;
        assert.ok(fits(columns, fontSize), `${at} do not fit`);
        assert.ok(columns >= LEAST_COLUMNS && columns <= MOST_COLUMNS, at);
        assert.ok(fontSize <= FULL_FONT_SIZE, at);
        assert.ok(
            fontSize === FULL_FONT_SIZE || !fits(LEAST_COLUMNS, fontSize + 0.1),
            `${at}: a larger font fits`,
        );
        assert.ok(
            columns === MOST_COLUMNS || !fits(columns + 1, fontSize),
            `${at}: more columns fit`,
        );
    }
});

// The style sheet sizes the plain text shown before any script has run, so it
// cannot take the size from fit.js: it is checked against it.
test("the page's style sheet sizes the plain text as the terminal is sized", async () => {
    const page = await readFile(new URL('../../page/index.html', import.meta.url), 'utf8');
    const plainText = page.match(/#terminal > pre \{([^}]*)\}/u)[1];
    // In rems, as the reader's font size sets them: 16 px at the default.
    const fullSize = `${FULL_FONT_SIZE / 16}rem`;
    for (const declaration of [
        `font: ${fullSize}/1.2 monospace;`,
        `width: ${MOST_COLUMNS}ch;`,
        `height: ${ROWS}lh;`,
    ]) {
        assert.ok(plainText.includes(declaration), `no "${declaration}" in: ${plainText}`);
    }
    // On a phone, at least the fewest columns, a cell 0.6 ems wide, and a
    // fifth of an em to spare, within the box's padding and border.
    const [, phoneFont] = page.match(/#terminal > pre \{ font-size: min\(([^;]*)\);/u);
    assert.equal(phoneFont, `${fullSize}, (100vw - 1.5rem - 2px) / ${LEAST_COLUMNS * 0.6 + 0.2}`);
});
