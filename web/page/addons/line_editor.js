// The line editing of a terminal in line mode, as an addon of the terminal
// widget: keys are taken into the line while the program reads, and the
// screen shows the line the program is given, character for character.

import { characters } from './graphemes.js';
import { cellWidth } from './widths.js';

// Where the cursor is after `width` more columns from `at`: a row and a
// column, which is `columns` itself when the row is full and the next
// character goes to the next row.
function advance({ row, x }, width, columns) {
    if (width === 0) {
        return { row, x };
    }
    return x + width > columns ? { row: row + 1, x: width } : { row, x: x + width };
}

function advancePlain({ row, x }, count, columns) {
    if (count === 0) {
        return { row, x };
    }
    if (x === columns) {
        row += 1;
        x = 0;
    }
    const end = x + count;
    return { row: row + Math.floor((end - 1) / columns), x: ((end - 1) % columns) + 1 };
}

// The character on the screen just before the cursor, which a character of
// no width written there would join: its column and its text (a blank if
// none was written there).
function cellBefore(buffer) {
    const row = buffer.getLine(buffer.baseY + buffer.cursorY);
    let x = buffer.cursorX - 1;
    if (x > 0 && row.getCell(x).getWidth() === 0) {
        x -= 1; // the second half of a wide character
    }
    return x < 0 ? null : { x, text: row.getCell(x).getChars() || ' ' };
}

const encoder = new TextEncoder();
const ECHO_PIECE = 16384; // characters
const ESCAPE = '\x1b';
const INTERRUPT = '\x03';
const END_OF_INPUT = '\x04';
const ERASE_LINE = '\x15';
const ERASE_WORD = '\x17';
const isBlank = /^\s+$/u;
// One key (a control character) or a run of characters to go into the line.
const keyPattern = /[\x00-\x1f\x7f-\x9f]|[^\x00-\x1f\x7f-\x9f]+/gu;

// Keys come in whenever they are pressed or pasted, but are taken, echoed
// and edited only while the program reads, one line at a time, as a Windows
// console does with keys typed ahead. The keys of one input event are echoed
// together.
export class LineEditor {
    #terminal = null;
    #onInterrupt;
    #input = null;
    #keys = []; // pressed but not yet taken
    #line = []; // the characters of the line being typed (see `characters`)
    #start = { row: 0, x: 0 }; // where the line began on the screen
    #cellBefore = null; // the character just before the line on the screen: its column and text
    #cursorRow = 0; // the row the cursor is on, in the same rows as #start
    #ended = null; // the ended line's bytes that are still unread
    #read = null; // the program's read that waits for a line
    #interrupted = false;
    #resized = null;

    // `onInterrupt` is called once, at Ctrl-C.
    constructor(onInterrupt) {
        this.#onInterrupt = onInterrupt;
    }

    activate(terminal) {
        this.#terminal = terminal;
        this.#input = terminal.onData(keys => this.press(keys));
        this.#resized = terminal.onResize(() => this.#rewrite());
    }

    dispose() {
        this.#input?.dispose();
        this.#resized?.dispose();
    }

    // The keys of one input event: a key pressed, or text pasted.
    press(data) {
        if (this.#interrupted) {
            return;
        }
        if (data.includes(INTERRUPT)) {
            // At once, as a terminal sends the signal: keys typed ahead are dropped.
            this.#interrupted = true;
            this.#terminal.write('^C\r\n');
            this.#onInterrupt();
            return;
        }
        if (data.startsWith(ESCAPE)) {
            return; // Escape, Alt with a key, or a key's escape sequence: none is text
        }
        this.#keys = this.#keys.concat(data.match(keyPattern) ?? []);
        this.#serve();
    }

    // Resolves with 1 to `capacity` bytes of an ended line, its newline last,
    // or with none at the end of input.
    read(capacity) {
        return new Promise(resolve => {
            // Where the line begins is known once all written so far is on the screen.
            this.#terminal.write('', () => {
                const buffer = this.#terminal.buffer.active;
                const { cursorX, cursorY } = buffer;
                this.#start = { row: cursorY, x: cursorX };
                this.#cellBefore = cellBefore(buffer);
                this.#cursorRow = cursorY;
                this.#read = { capacity, resolve };
                this.#serve();
            });
        });
    }

    #serve() {
        if (this.#read === null || this.#interrupted) {
            return;
        }
        let echo = '';
        let taken = 0;
        while (this.#ended === null && taken < this.#keys.length) {
            echo += this.#take(this.#keys[taken]);
            taken += 1;
        }
        this.#keys = this.#keys.slice(taken);
        // The widget parses each write whole, in one task: a long paste's echo
        // goes in pieces, between which the page stays responsive.
        for (let start = 0; start < echo.length; start += ECHO_PIECE) {
            this.#terminal.write(echo.slice(start, start + ECHO_PIECE));
        }
        if (this.#ended !== null) {
            const { capacity, resolve } = this.#read;
            this.#read = null;
            resolve(this.#ended.slice(0, capacity));
            this.#ended = this.#ended.length > capacity ? this.#ended.subarray(capacity) : null;
        }
    }

    // Takes one key into the line and returns its echo.
    #take(key) {
        switch (key) {
            case '\r':
            case '\n':
                this.#endLine('\n');
                return '\r\n';
            case END_OF_INPUT:
                // Ends the read with what is typed so far, no newline: on an
                // empty line, the program reads nothing, the end of input.
                this.#endLine('');
                return '';
            case '\x7f':
            case '\b':
                return this.#erase(() => this.#removeLast());
            case ERASE_LINE:
                return this.#erase(() => {
                    this.#line = [];
                });
            case ERASE_WORD:
                return this.#erase(() => {
                    while (isBlank.test(this.#last() ?? '')) {
                        this.#removeLast();
                    }
                    while (this.#last() !== undefined && !isBlank.test(this.#last())) {
                        this.#removeLast();
                    }
                });
            default:
                return key >= ' ' && !(key >= '\x7f' && key < '\xa0') ? this.#append(key) : '';
        }
    }

    // When the widget's width changes, it leaves the line the cursor is on as
    // it was, cut to the new width, for the program to write again, as a shell
    // does: the line being typed is written again from where it began.
    #rewrite() {
        if (this.#read === null || this.#interrupted || this.#line.length === 0) {
            return;
        }
        const up = this.#cursorRow - this.#start.row;
        this.#cursorRow = this.#start.row;
        this.#wrote(this.#start);
        const text = this.#line.map(part => part.text).join('');
        this.#terminal.write(`${up > 0 ? `\x1b[${up}A` : ''}\x1b[${this.#start.x + 1}G\x1b[J${text}`);
    }

    #endLine(end) {
        this.#ended = encoder.encode(this.#line.map(part => part.text).join('') + end);
        this.#line = [];
    }

    #append(text) {
        // What is typed may join the last character, as a mark joins a letter:
        // the two are then written again, whole, so that the terminal joins
        // them as one too.
        const last = this.#last();
        const before = this.#end();
        const joinedBefore = this.#joinsBefore();
        if (last !== undefined) {
            this.#removeLast();
        }
        const added = characters((last ?? '') + text);
        const first = added[0].plain ? added[0].text[0] : added[0].text;
        const joined = last !== undefined && first !== last;
        const previous = this.#line.at(-1);
        if (previous?.plain && added[0].plain) {
            previous.text += added.shift().text;
        }
        this.#line.push(...added);
        if (!joined) {
            this.#wrote(before);
            return text;
        }
        const target = this.#endWithout(added);
        const back = this.#moveBack(before, target, joinedBefore, this.#line.slice(0, this.#line.length - added.length));
        this.#wrote(target);
        return back + last + text;
    }

    // Notes the cursor's row after writing from `from` to the line's end.
    #wrote(from) {
        const end = this.#end();
        if (end.row !== from.row || end.x !== from.x) {
            this.#cursorRow = end.row;
        }
    }

    #erase(edit) {
        const before = this.#end();
        const joinedBefore = this.#joinsBefore();
        edit();
        return this.#moveBack(before, this.#end(), joinedBefore, this.#line);
    }

    // Whether the line begins with characters of no width, which the terminal
    // joins to the character before the line, on the screen.
    #joinsBefore() {
        const first = this.#line[0];
        return first !== undefined && !first.plain && cellWidth(first.text) === 0;
    }

    #last() {
        const part = this.#line.at(-1);
        return part?.plain ? part.text.at(-1) : part?.text;
    }

    #removeLast() {
        const part = this.#line.at(-1);
        if (part?.plain && part.text.length > 1) {
            part.text = part.text.slice(0, -1);
        } else {
            this.#line.pop();
        }
    }

    #end() {
        return this.#endWithout([]);
    }

    // Where the line ends on the screen, less the characters `left` at its end.
    #endWithout(left) {
        const columns = this.#terminal.cols;
        let at = this.#start;
        for (const part of this.#line.slice(0, this.#line.length - left.length)) {
            at = part.plain ? advancePlain(at, part.text.length, columns) : advance(at, cellWidth(part.text), columns);
        }
        return at;
    }

    // Moves the cursor back from the line's end `from` to `to` and erases all
    // after it. At the end of a full row the cursor stays on that row, and so
    // it is not moved to such an end, but to the start of the next row. Back
    // at the line's start, where the line `joinedBefore` the character before
    // it, that character is written again alone, then the line's characters
    // up to `to` (`kept`, of no width).
    #moveBack(from, to, joinedBefore, kept) {
        const { row: startRow, x: startX } = this.#start;
        if (joinedBefore && this.#cellBefore !== null && to.row === startRow && to.x === startX) {
            const up = this.#cursorRow - startRow;
            this.#cursorRow = startRow;
            const { x, text } = this.#cellBefore;
            return `${up > 0 ? `\x1b[${up}A` : ''}\x1b[${x + 1}G${text}\x1b[J${kept.map(part => part.text).join('')}`;
        }
        if (from.row === to.row && from.x === to.x) {
            return '';
        }
        let { row, x } = to;
        if (x === this.#terminal.cols) {
            row += 1;
            x = 0;
        }
        const up = this.#cursorRow - row;
        this.#cursorRow = row;
        return `${up > 0 ? `\x1b[${up}A` : ''}\x1b[${x + 1}G\x1b[J`;
    }
}
