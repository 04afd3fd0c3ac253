// The echo on the terminal widget's own emulator (without a browser): for
// each sequence of lines shown, what it writes and what the screen shows.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { characters } from '../../page/addons/graphemes.js';
import { LineEcho } from '../../page/addons/line_echo.js';
import { emulator, flush, screenRows } from './terminal.mjs';

// An echo of lines after `prompt`, on rows of `columns`; it records what it writes.
async function echoAfter(prompt, columns) {
    const terminal = emulator({ columns, rows: 10, written: prompt });
    await flush(terminal);
    const writes = [];
    const write = terminal.write.bind(terminal);
    terminal.write = (data, callback) => {
        writes.push(data);
        write(data, callback);
    };
    const echo = new LineEcho(terminal);
    await new Promise(begun => echo.begin(begun));
    return {
        terminal,
        echo,
        writes,
        show(line) {
            echo.show({ characters: characters(line), text: line });
            echo.flush();
        },
        async screen() {
            const rows = await screenRows(terminal);
            const buffer = terminal.buffer.active;
            return { rows: rows.join('|'), cursor: { x: buffer.cursorX, y: buffer.cursorY } };
        },
    };
}

const CSI = '\x1b[';
// Each case shows its lines in turn after a prompt of 5 columns on rows of 10.
const cases = [
    {
        name: 'text added at the end is written alone',
        lines: ['ab', 'abc'],
        written: 'c',
        rows: 'SAY: abc',
        cursor: { x: 8, y: 0 },
    },
    {
        name: 'a mark added rewrites its letter with it',
        lines: ['ae', 'ae\u0301'],
        written: `${CSI}7G${CSI}Je\u0301`,
        rows: 'SAY: ae\u0301',
        cursor: { x: 7, y: 0 },
    },
    {
        name: 'a correction is redrawn from the first column that changed',
        lines: ['helo wo', 'hello wo'],
        written: `${CSI}1A${CSI}9G${CSI}Jlo wo`,
        rows: 'SAY: hello| wo',
        cursor: { x: 3, y: 1 },
    },
    {
        name: 'the last character erased',
        lines: ['abc', 'ab'],
        written: `${CSI}8G${CSI}J`,
        rows: 'SAY: ab',
        cursor: { x: 7, y: 0 },
    },
    {
        name: "erased back to a full row end: the cursor at the next row's start",
        lines: ['abcdefg', 'abcde'],
        written: `${CSI}1G${CSI}J`,
        rows: 'SAY: abcde',
        cursor: { x: 0, y: 1 },
    },
    {
        name: 'erased back across rows',
        lines: ['abcdefghijklmnop', 'ab'],
        written: `${CSI}2A${CSI}8G${CSI}J`,
        rows: 'SAY: ab',
        cursor: { x: 7, y: 0 },
    },
    {
        name: 'a wide character that does not fit is written on the next row',
        lines: ['abcd', 'abcd鸚'],
        written: '鸚',
        rows: 'SAY: abcd|鸚',
        cursor: { x: 2, y: 1 },
    },
    {
        name: 'a line that joined the prompt erased: the prompt written again',
        lines: ['\u0301', ''],
        written: `${CSI}5G ${CSI}J`,
        rows: 'SAY: ',
        cursor: { x: 5, y: 0 },
    },
    {
        name: 'the same line again writes nothing',
        lines: ['ab', 'ab'],
        written: '',
        rows: 'SAY: ab',
        cursor: { x: 7, y: 0 },
    },
];

describe('the echo redraws the line from the first column that changed', () => {
    for (const { name, lines, written, rows, cursor } of cases) {
        test(name, async () => {
            const echo = await echoAfter('SAY: ', 10);
            for (const line of lines) {
                echo.writes.length = 0;
                echo.show(line);
            }
            assert.equal(echo.writes.join(''), written);
            assert.deepEqual(await echo.screen(), { rows, cursor });
        });
    }
});

test('a line ended is followed by its ending, and the next line begins after it', async () => {
    const echo = await echoAfter('SAY: ', 10);
    echo.show('ab');
    echo.echo.end('\r\n');
    echo.echo.flush();
    await new Promise(begun => echo.echo.begin(begun));
    echo.show('c');
    assert.deepEqual(await echo.screen(), { rows: 'SAY: ab|c', cursor: { x: 1, y: 1 } });
});

test('a long echo is written in pieces', async () => {
    const echo = await echoAfter('SAY: ', 80);
    const line = 'x'.repeat(40000);
    echo.show(line);
    assert.equal(echo.writes.join(''), line);
    assert.ok(echo.writes.length > 1 && echo.writes.length < 10, `${echo.writes.length} writes`);
});
