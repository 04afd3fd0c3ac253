// What the page takes of the terminal widget beyond its public API
// (widget_internals.js), checked on the widget's own emulator: a release that
// packs a character's properties otherwise fails here. (Where the widget
// keeps its rows for assistive technology is checked in the browsers.)
import assert from 'node:assert/strict';
import { test } from 'node:test';
import xtermHeadless from '@xterm/headless';
import { CHECKED_WITH, kindIn, packProperties } from '../../page/addons/widget_internals.js';
import { flush } from './terminal.mjs';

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
