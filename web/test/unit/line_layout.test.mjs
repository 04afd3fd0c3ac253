// Where a line's characters go on rows of ten columns, the line beginning at
// a given column: where they end, and where a redraw from a code unit starts.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { characters } from '../../page/addons/graphemes.js';
import { joinsCellBefore, placeUpTo } from '../../page/addons/line_layout.js';

const COLUMNS = 10;

describe('where the line ends', () => {
    const cases = [
        { name: 'an empty line ends where it begins', line: '', x: 3, end: { row: 0, x: 3 } },
        { name: 'plain characters one column each', line: 'abcd', x: 3, end: { row: 0, x: 7 } },
        {
            name: 'a full row ends at its last column, not on the next row',
            line: 'abcdefg',
            x: 3,
            end: { row: 0, x: 10 },
        },
        {
            name: 'plain characters across three rows',
            line: 'a'.repeat(25),
            x: 3,
            end: { row: 2, x: 8 },
        },
        {
            name: 'plain text that begins at a full row end',
            line: 'ab',
            x: 10,
            end: { row: 1, x: 2 },
        },
        { name: 'wide characters two columns each', line: '鸚鵡', x: 3, end: { row: 0, x: 7 } },
        {
            name: 'a wide character that does not fit goes to the next row',
            line: '鸚',
            x: 9,
            end: { row: 1, x: 2 },
        },
        { name: 'a letter and its mark, one column', line: 'e\u0301', x: 0, end: { row: 0, x: 1 } },
        { name: 'an emoji family, two columns', line: '👨‍👩‍👧', x: 0, end: { row: 0, x: 2 } },
    ];
    for (const { name, line, x, end } of cases) {
        test(name, () => {
            assert.deepEqual(placeUpTo(characters(line), { row: 0, x }, COLUMNS).at, end);
        });
    }
});

describe('where a redraw from a code unit starts', () => {
    const cases = [
        {
            name: 'inside a plain run, at that character',
            line: 'abcdef',
            offset: 4,
            start: { at: { row: 0, x: 4 }, offset: 4 },
        },
        {
            name: 'inside a letter with its mark, at the letter',
            line: 'ae\u0301b',
            offset: 2,
            start: { at: { row: 0, x: 1 }, offset: 1 },
        },
        {
            name: 'inside a flag, at the flag',
            line: 'x🇯🇵',
            offset: 3,
            start: { at: { row: 0, x: 1 }, offset: 1 },
        },
        {
            name: 'after a wide character on the second row',
            line: 'abcdefghi鸚鵡',
            offset: 10,
            start: { at: { row: 1, x: 2 }, offset: 10 },
        },
        {
            name: 'past the end, at the end',
            line: 'ab',
            offset: 5,
            start: { at: { row: 0, x: 2 }, offset: 2 },
        },
    ];
    for (const { name, line, offset, start } of cases) {
        test(name, () => {
            assert.deepEqual(placeUpTo(characters(line), { row: 0, x: 0 }, COLUMNS, offset), start);
        });
    }
});

describe('a line that joins the character before it', () => {
    const cases = [
        { line: '\u0301x', joins: true },
        { line: 'x\u0301', joins: false },
        { line: '鸚', joins: false },
        { line: '', joins: false },
    ];
    for (const { line, joins } of cases) {
        test(`${JSON.stringify(line)} ${joins ? 'joins' : 'does not join'}`, () => {
            assert.equal(joinsCellBefore(characters(line)), joins);
        });
    }
});
