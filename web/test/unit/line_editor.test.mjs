// The line editor on the terminal widget's own emulator (without a browser):
// for each sequence of input events, what the screen shows after the prompt
// and what the program reads.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { LineEditor } from '../../page/addons/line_editor.js';
import { LineReads } from '../../page/program.js';
import { emulator, flush, screenRows } from './terminal.mjs';

const PROMPT = 'SAY: ';

// A terminal with the prompt written and an editor whose program reads.
function prompted({ columns = 80, prompt = PROMPT } = {}) {
    const terminal = emulator({ columns, written: prompt });
    let interrupts = 0;
    const editor = new LineEditor(() => {
        interrupts += 1;
    });
    terminal.loadAddon(editor);
    const reads = [];
    return {
        terminal,
        editor,
        reads,
        read: () => editor.readLine().then(line => reads.push(line)),
        interrupts: () => interrupts,
        rows: () => screenRows(terminal),
        async cursor() {
            await flush(terminal);
            return terminal.buffer.active.cursorX;
        },
    };
}

// Each event is what the widget passes on for one key press or paste.
const BACKSPACE = '\x7f';
const TAB = '\t';
const keyCases = [
    { name: 'plain letters', events: ['H', 'I', '\r'], screen: 'HI', read: 'HI\n' },
    {
        name: 'a tab is not taken into the line',
        events: ['A', TAB, 'B', BACKSPACE, BACKSPACE, 'C', '\r'],
        screen: 'C',
        read: 'C\n',
    },
    { name: 'a tab in pasted text is left out', events: ['A\tB\r'], screen: 'AB', read: 'AB\n' },
    {
        name: 'a wide character is erased whole',
        events: ['鸚', '鵡', BACKSPACE, 'Z', '\r'],
        screen: '鸚Z',
        read: '鸚Z\n',
    },
    {
        name: 'a letter and its combining mark are one character',
        events: ['e', '\u0301', BACKSPACE, 'Z', '\r'],
        screen: 'Z',
        read: 'Z\n',
    },
    {
        name: 'a combining mark typed after a letter joins it on the screen',
        events: ['e', '\u0301', 'Z', '\r'],
        screen: 'e\u0301Z',
        read: 'e\u0301Z\n',
    },
    {
        name: 'a combining mark typed first, on the prompt, is erased from it',
        events: ['\u0301', BACKSPACE, 'Z', '\r'],
        screen: 'Z',
        read: 'Z\n',
    },
    { name: 'an emoji is two columns', events: ['🦜', 'X', '\r'], screen: '🦜X', read: '🦜X\n' },
    {
        name: 'an emoji and its skin tone are one character',
        events: ['👍🏽', BACKSPACE, 'K', '\r'],
        screen: 'K',
        read: 'K\n',
    },
    {
        name: 'a family joined by zero width joiners is one character',
        events: ['A👨‍👩‍👧', BACKSPACE, '\r'],
        screen: 'A',
        read: 'A\n',
    },
    {
        name: 'a flag is one character',
        events: ['🇯🇵🇫🇷', BACKSPACE, '\r'],
        screen: '🇯🇵',
        read: '🇯🇵\n',
    },
    {
        name: 'Escape and the keys after it, in events of their own',
        events: ['\x1b', 'O', 'K', '\r'],
        screen: 'OK',
        read: 'OK\n',
    },
    {
        name: 'an arrow key is not text',
        events: ['A', '\x1b[D', 'B', '\r'],
        screen: 'AB',
        read: 'AB\n',
    },
    {
        name: 'Backspace on an empty line erases nothing of the prompt',
        events: [BACKSPACE, BACKSPACE, 'X', '\r'],
        screen: 'X',
        read: 'X\n',
    },
    {
        name: 'Ctrl-U erases the line',
        events: ['POLLY', ' 鸚鵡', '\x15', 'NEW', '\r'],
        screen: 'NEW',
        read: 'NEW\n',
    },
    {
        name: 'Ctrl-W erases the last word and the blanks after it',
        events: ['PIECES OF EIGHT  ', '\x17', 'NINE', '\r'],
        screen: 'PIECES OF NINE',
        read: 'PIECES OF NINE\n',
    },
    {
        name: 'Ctrl-W on one word erases it all',
        events: ['鸚鵡', '\x17', 'Z', '\r'],
        screen: 'Z',
        read: 'Z\n',
    },
    {
        name: 'Ctrl-D on a typed line hands it over without a newline',
        events: ['AB', '\x04'],
        screen: 'AB',
        read: 'AB',
    },
    {
        name: 'a pasted line ends at its newline',
        events: ['ONE\rTWO'],
        screen: 'ONE',
        read: 'ONE\n',
    },
    {
        name: 'control characters in pasted text are left out',
        events: ['A\x01\x9bB\r'],
        screen: 'AB',
        read: 'AB\n',
    },
];

describe('what the screen shows is what the program reads', () => {
    for (const { name, events, screen, read: expected } of keyCases) {
        test(name, async () => {
            const parrot = prompted();
            const reading = parrot.read();
            for (const event of events) {
                parrot.editor.press(event);
            }
            await reading;
            assert.deepEqual(parrot.reads, [expected]);
            const rows = await parrot.rows();
            assert.equal(rows[0], PROMPT + screen);
        });
    }
});

describe('columns agree with the screen across the row end', () => {
    // The line starts 3 columns before the end of a 10-column row.
    const cases = [
        {
            name: 'a wide character that does not fit goes to the next row',
            typed: 'a鸚鵡b',
            erased: 2,
            rest: 'a鸚',
        },
        {
            name: 'plain characters fill the row to its last column',
            typed: 'abcdef',
            erased: 3,
            rest: 'abc',
        },
        {
            name: 'erasing across three rows',
            typed: 'abcdefghijklmnopqrstuvw',
            erased: 20,
            rest: 'abc',
        },
    ];
    for (const { name, typed, erased, rest } of cases) {
        test(name, async () => {
            const parrot = prompted({ columns: 10, prompt: '1234567' });
            const reading = parrot.read();
            parrot.editor.press(typed);
            for (let count = 0; count < erased; count++) {
                parrot.editor.press(BACKSPACE);
            }
            parrot.editor.press('!');
            const shown = (await parrot.rows()).join('');
            assert.equal(shown, '1234567' + rest + '!');
            parrot.editor.press('\r');
            await reading;
            assert.deepEqual(parrot.reads, [rest + '!\n']);
        });
    }
});

describe('a line being typed when the terminal changes width is written again at the new width', () => {
    const cases = [
        {
            name: 'narrower',
            from: 20,
            to: 12,
            typed: 'abcdefghijklmnopqrstu',
            erased: 12,
            rest: 'abcdefghi',
        },
        {
            name: 'wider',
            from: 12,
            to: 20,
            typed: 'abcdefghijklmnopqrstu',
            erased: 12,
            rest: 'abcdefghi',
        },
        {
            name: 'a wide character at the new row end',
            from: 20,
            to: 10,
            typed: 'ab鸚鵡cdefgh',
            erased: 7,
            rest: 'ab鸚',
        },
    ];
    for (const { name, from, to, typed, erased, rest } of cases) {
        test(name, async () => {
            const parrot = prompted({ columns: from, prompt: '1234567' });
            const reading = parrot.read();
            parrot.editor.press(typed);
            await flush(parrot.terminal);
            parrot.terminal.resize(to, 24);
            const rows = await parrot.rows();
            assert.equal(rows.join(''), '1234567' + typed);
            assert.ok(
                rows.slice(0, -1).every(row => row.length >= to - 1),
                `not wrapped at ${to}: ${rows}`,
            );
            for (let count = 0; count < erased; count++) {
                parrot.editor.press(BACKSPACE);
            }
            parrot.editor.press('!');
            assert.equal((await parrot.rows()).join(''), '1234567' + rest + '!');
            parrot.editor.press('\r');
            await reading;
            assert.deepEqual(parrot.reads, [rest + '!\n']);
        });
    }
});

test('the cursor ends where the line ends: two columns for each wide character', async () => {
    const parrot = prompted();
    const reading = parrot.read();
    parrot.editor.press('鸚鵡🦜e\u0301');
    assert.equal(await parrot.cursor(), PROMPT.length + 7);
    parrot.editor.press('\r');
    await reading;
});

test('Ctrl-D on an empty line is the end of input: the read gets no bytes', async () => {
    const parrot = prompted();
    const reading = parrot.read();
    parrot.editor.press('\x04');
    await reading;
    assert.deepEqual(parrot.reads, ['']);
});

test('keys wait until the program reads, one ended line at each read', async () => {
    const parrot = prompted();
    parrot.editor.press('HELLO');
    parrot.editor.press('\r');
    parrot.editor.press('X');
    assert.deepEqual(await parrot.rows(), [PROMPT]);
    await parrot.read();
    assert.deepEqual(parrot.reads, ['HELLO\n']);
    assert.deepEqual(await parrot.rows(), [PROMPT + 'HELLO']);
    parrot.read();
    assert.deepEqual(await parrot.rows(), [PROMPT + 'HELLO', 'X']);
});

describe('the program reads a line in pieces as large as it asks, in bytes', () => {
    const cases = [
        {
            name: 'a line longer than asked',
            lines: ['HELLO\n'],
            asked: [3, 10],
            bytes: ['HEL', 'LO\n'],
        },
        {
            name: 'a line of exactly as many',
            lines: ['AB\n', 'C\n'],
            asked: [3, 3],
            bytes: ['AB\n', 'C\n'],
        },
        {
            name: 'a cut inside a character',
            lines: ['é\n'],
            asked: [1, 2],
            bytes: [[0xc3], [0xa9, 0x0a]],
        },
        { name: 'a line ended with Ctrl-D', lines: ['AB', ''], asked: [9, 9], bytes: ['AB', ''] },
    ];
    const encoded = piece =>
        typeof piece === 'string' ? [...new TextEncoder().encode(piece)] : piece;
    for (const { name, lines, asked, bytes } of cases) {
        test(name, async () => {
            const reads = new LineReads(async () => lines.shift());
            for (const [index, capacity] of asked.entries()) {
                assert.deepEqual([...(await reads.read(capacity))], encoded(bytes[index]));
            }
            assert.deepEqual(lines, [], 'each line read once');
        });
    }
});

test('Ctrl-C shows ^C, interrupts once and drops the keys typed ahead', async () => {
    const parrot = prompted();
    parrot.editor.press('TYPED\rAHEAD');
    parrot.editor.press('\x03');
    parrot.editor.press('\x03');
    parrot.editor.press('MORE\r');
    // A read after the interrupt gets nothing: not the line ended before it,
    // nor one typed after it.
    parrot.read();
    assert.deepEqual(await parrot.rows(), [PROMPT + '^C']);
    assert.equal(parrot.interrupts(), 1);
    assert.deepEqual(parrot.reads, []);
});

test('a pasted megabyte is echoed in a few large writes', async () => {
    const parrot = prompted();
    const writes = [];
    const write = parrot.terminal.write.bind(parrot.terminal);
    parrot.terminal.write = (data, callback) => {
        writes.push(data);
        write(data, callback);
    };
    const reading = parrot.read();
    const line = 'POLLY WANTS A CRACKER '.repeat(1 << 16).slice(0, 1 << 20);
    parrot.editor.press(line + '\r');
    await reading;
    assert.equal(parrot.reads[0], line + '\n');
    const echoed = writes.filter(data => data !== '');
    assert.equal(echoed.join(''), line + '\r\n');
    assert.ok(echoed.length <= 100, `${echoed.length} writes, not one for each character`);
});
