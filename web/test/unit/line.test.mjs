// The line being typed, without a screen: each sequence of edits, and the
// characters it leaves, as their reader sees them.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { Line, difference } from '../../page/addons/line.js';

// The line's characters one by one, a plain run's too.
const seen = line => line.characters.flatMap(({ text, plain }) => (plain ? [...text] : [text]));

// Each edit gives the replacement it makes on the line as it stands.
const append = insert => line => ({ from: line.text.length, to: line.text.length, insert });
const eraseFrom = start => line => ({ from: start(line), to: line.text.length, insert: '' });
const eraseLast = eraseFrom(line => line.lastCharacterStart);
const eraseWord = eraseFrom(line => line.lastWordStart);
const clear = eraseFrom(() => 0);
const replace = (from, to, insert) => () => ({ from, to, insert });
const editCases = [
    {
        name: 'appended runs of plain text stay one run',
        edits: [append('POLLY'), append(' WANTS')],
        characters: [...'POLLY WANTS'],
    },
    {
        name: 'a mark appended joins the letter before it',
        edits: [append('cafe'), append('\u0301')],
        characters: [...'caf', 'e\u0301'],
    },
    {
        name: 'the second half of a flag joins the first',
        edits: [append('🇯'), append('🇵')],
        characters: ['🇯🇵'],
    },
    {
        name: 'erasing the last character of a plain run',
        edits: [append('ABC'), eraseLast],
        characters: [...'AB'],
    },
    {
        name: 'erasing a letter with its mark takes both',
        edits: [append('ae\u0301'), eraseLast],
        characters: ['a'],
    },
    {
        name: 'erasing an emoji with its skin tone takes both',
        edits: [append('x👍🏽'), eraseLast],
        characters: ['x'],
    },
    {
        name: 'erasing on an empty line does nothing',
        edits: [eraseLast, eraseWord],
        characters: [],
    },
    {
        name: 'a word erased with the blanks after it',
        edits: [append('PIECES OF EIGHT  '), eraseWord],
        characters: [...'PIECES OF '],
    },
    {
        name: 'a word of wide characters erased',
        edits: [append('A 鸚鵡'), eraseWord],
        characters: [...'A '],
    },
    {
        name: 'a line of blanks erased as one word',
        edits: [append('   '), eraseWord],
        characters: [],
    },
    {
        name: 'cleared',
        edits: [append('A 鸚鵡'), clear, append('B')],
        characters: ['B'],
    },
    {
        name: 'a word replaced in the middle',
        edits: [append('helo world'), replace(0, 4, 'hello')],
        characters: [...'hello world'],
    },
    {
        name: 'a replacement that makes a mark join a new letter',
        edits: [append('ab\u0301'), replace(1, 2, 'e')],
        characters: ['a', 'e\u0301'],
    },
    {
        name: 'a replacement of wide characters inside plain text',
        edits: [append('ab日本c'), replace(2, 4, 'x')],
        characters: [...'abxc'],
    },
    {
        name: 'a replacement of the whole line',
        edits: [append('にほん'), replace(0, 3, '日本')],
        characters: ['日', '本'],
    },
];

describe('edits to the line', () => {
    for (const { name, edits, characters } of editCases) {
        test(name, () => {
            const line = new Line();
            for (const edit of edits) {
                line.replace(edit(line));
            }
            assert.deepEqual(seen(line), characters);
            assert.equal(line.text, characters.join(''));
        });
    }
});

describe('the one replacement between two texts', () => {
    const cases = [
        {
            name: 'text added at the end',
            before: 'helo',
            after: 'helo ',
            change: { from: 4, to: 4, insert: ' ' },
        },
        {
            name: 'a word corrected before the rest',
            before: 'helo ',
            after: 'hello ',
            change: { from: 3, to: 3, insert: 'l' },
        },
        {
            name: 'two spaces become a full stop and a space',
            before: 'hi  ',
            after: 'hi. ',
            change: { from: 2, to: 3, insert: '.' },
        },
        {
            name: 'a syllable changed in place',
            before: '하',
            after: '한',
            change: { from: 0, to: 1, insert: '한' },
        },
        {
            name: 'the end erased',
            before: 'hello ',
            after: 'hello',
            change: { from: 5, to: 6, insert: '' },
        },
        {
            name: 'a repeated letter added',
            before: 'ab',
            after: 'abb',
            change: { from: 2, to: 2, insert: 'b' },
        },
        {
            name: 'no change',
            before: 'same',
            after: 'same',
            change: { from: 4, to: 4, insert: '' },
        },
    ];
    for (const { name, before, after, change } of cases) {
        test(name, () => {
            assert.deepEqual(difference(before, after), change);
            assert.equal(
                before.slice(0, change.from) + change.insert + before.slice(change.to),
                after,
            );
        });
    }
});

test('a pasted megabyte of plain text is one run, and a key after it is appended to it', () => {
    const line = new Line();
    const pasted = 'POLLY WANTS A CRACKER '.repeat(1 << 16).slice(0, 1 << 20);
    line.replace(append(pasted)(line));
    line.replace(append('!')(line));
    assert.equal(line.characters.length, 1);
    assert.equal(line.text, pasted + '!');
});
