// What the page takes of the terminal widget beyond its public API
// (widget_internals.js), checked on the widget's own emulator: a release that
// packs a character's properties otherwise fails here, and one whose cells
// give their characters otherwise than its DOM renderer draws them. (Where
// the widget keeps its rows for assistive technology, and how its renderer
// draws a row, are checked in the browsers.)
import assert from 'node:assert/strict';
import { test } from 'node:test';
import xtermHeadless from '@xterm/headless';
import {
    CHECKED_WITH,
    drawnLength,
    kindIn,
    packProperties,
} from '../../page/addons/widget_internals.js';
import { emulator, flush } from './terminal.mjs';

const KIND = 5;

// A terminal whose Unicode version gives `first` and `second` the
// properties packed here, and records the properties it is handed back.
function widgetWith(first, second) {
    const terminal = new xtermHeadless.Terminal({ cols: 10, rows: 2, allowProposedApi: true });
    const handedBack = [];
    terminal.unicode.register({
        version: 'packed',
        wcwidth: () => 1,
        charProperties(code, preceding) {
            handedBack.push(preceding);
            return String.fromCodePoint(code) === 'A'
                ? packProperties(KIND, ...first)
                : packProperties(0, ...second);
        },
    });
    terminal.unicode.activeVersion = 'packed';
    return { terminal, handedBack };
}

const cases = [
    {
        name: 'a character two columns wide',
        first: [2, false],
        second: [1, false],
        cells: ['A', '', 'B'],
    },
    {
        name: 'a character that joins the one before',
        first: [1, false],
        second: [1, true],
        cells: ['AB', ''],
    },
    {
        name: 'joining, the wider of the two',
        first: [1, false],
        second: [2, true],
        cells: ['AB', ''],
    },
];

for (const { name, first, second, cells } of cases) {
    test(`as in xterm.js ${CHECKED_WITH}, a character's properties are packed: ${name}`, async () => {
        const { terminal, handedBack } = widgetWith(first, second);
        terminal.write('AB');
        await flush(terminal);
        const line = terminal.buffer.active.getLine(0);
        assert.deepEqual(
            cells.map((_, x) => line.getCell(x).getChars()),
            cells,
        );
        assert.equal(
            kindIn(handedBack.at(-1)),
            KIND,
            'the kind handed back with the next character',
        );
    });
}

// What the DOM renderer draws of a cell, in code units of its span's text.
const DRAWN = [
    { name: 'a letter', written: 'a', length: 1 },
    { name: 'a letter with a vowel point', written: '\u05e9\u05b8', length: 2 },
    { name: 'a blank', written: '', length: 1 },
    { name: 'a wide character', written: '中', length: 1 },
    { name: 'beyond the first plane', written: '\u{10900}', length: 2 },
    { name: 'an invisible letter, drawn as a space', written: '\x1b[8mab', length: 1 },
];

for (const { name, written, length } of DRAWN) {
    test(`as in xterm.js ${CHECKED_WITH}, the text drawn of a cell: ${name}`, async () => {
        const terminal = emulator({ written });
        await flush(terminal);
        assert.equal(drawnLength(terminal.buffer.active.getLine(0).getCell(0)), length);
    });
}
