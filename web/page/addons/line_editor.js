// The line editing of a terminal in line mode, as an addon of the terminal
// widget. Every input, a key, a paste or a phone keyboard's change to the
// widget's field (typing_field.js), a word being composed too, becomes one
// change on the line: a replacement of a range, or an action (keys.js); a
// paste or a change that holds line breaks or other keys, one for each line
// and key, as if typed. The screen and the field are then drawn from the
// line, in that one direction.

import { Addon } from './addon.js';
import { KEYS } from './keys.js';
import { Line, difference } from './line.js';
import { LineEcho } from './line_echo.js';
import { TypingField } from './typing_field.js';

const END_OF_LINE = { end: '\n' };
// Ends the line as typed so far, without a newline: on an empty line, the
// program reads nothing, the end of input.
const END_OF_INPUT = { end: '' };
const INTERRUPT = { interrupt: true };
const erase = from => line => ({ from: from(line), to: line.text.length, insert: '' });
// What each key of the table does, given the line.
const CHANGES = {
    'end line': () => END_OF_LINE,
    'end input': () => END_OF_INPUT,
    interrupt: () => INTERRUPT,
    'erase character': erase(line => line.lastCharacterStart),
    'erase line': erase(() => 0),
    'erase word': erase(line => line.lastWordStart),
};
const changeOf = new Map(KEYS.map(({ character, does }) => [character, CHANGES[does]]));
// The keys are control characters: C0, DEL and C1.
const CONTROLS = '\\x00-\\x1f\\x7f-\\x9f';
const control = new RegExp(`[${CONTROLS}]`, 'u');
// One key (a control character) or a run of characters to go into the line.
const keyPattern = new RegExp(`[${CONTROLS}]|[^${CONTROLS}]+`, 'gu');

function changeFor(key, line) {
    if (changeOf.has(key)) {
        return changeOf.get(key)(line);
    }
    return control.test(key) ? null : { from: line.text.length, to: line.text.length, insert: key };
}

// Keys come in whenever they are pressed or pasted, and change the line at
// once; but the line is echoed, and ended lines handed to the program, only
// while it reads, one line at a time, as a Windows console does with keys
// typed ahead.
export class LineEditor extends Addon {
    #onInterrupt;
    #echo = null;
    #field = new TypingField({
        changed: text => this.#input(() => this.#changeField(text)),
        endLine: () => this.#input(() => this.#apply(END_OF_LINE)),
    });
    #line = new Line();
    #ended = []; // lines ended but not yet read, each { line, end }
    #read = null; // resolves the program's read that waits for a line
    #interrupted = false;

    // `onInterrupt` is called once, at Ctrl-C.
    constructor(onInterrupt) {
        super();
        this.#onInterrupt = onInterrupt;
    }

    activate(terminal) {
        this.#echo = new LineEcho(terminal);
        this.#field.activate(terminal);
        this.register(
            this.#field,
            terminal.onData(keys => this.press(keys)),
            terminal.onResize(() => this.#draw({ whole: true })),
        );
    }

    // The keys of one input event, a key pressed or text pasted, echoed
    // together.
    press(data) {
        this.#input(() => this.#take(data));
    }

    // Resolves with the next ended line: its text and its end, '\n' or none.
    readLine() {
        return new Promise(resolve =>
            this.#echo.begin(() => {
                this.#read = resolve;
                this.#input(() => this.#handOver());
            }),
        );
    }

    #input(change) {
        if (!this.#interrupted) {
            change();
            this.#draw();
        }
    }

    // Escape, Alt with a key, or a key's escape sequence: none is text.
    #take(keys) {
        if (!keys.startsWith('\x1b')) {
            for (const key of keys.match(keyPattern) ?? []) {
                this.#apply(changeFor(key, this.#line));
            }
        }
    }

    // The field's text after a keyboard changed it. A line break or another
    // key in what was put in is taken as a key.
    #changeField(text) {
        const { from, to, insert } = difference(this.#line.text, text);
        const keyAt = insert.search(control);
        this.#apply({ from, to, insert: keyAt === -1 ? insert : insert.slice(0, keyAt) });
        this.#take(keyAt === -1 ? '' : insert.slice(keyAt));
    }

    #apply(change) {
        if (this.#interrupted || change === null) {
            return;
        } else if (change === INTERRUPT) {
            // At once, as a terminal sends the signal: keys typed ahead are dropped.
            this.#interrupted = true;
            this.#echo.interrupt();
            this.#onInterrupt();
        } else if ('end' in change) {
            this.#ended.push({ line: this.#line, end: change.end });
            this.#line = new Line();
            this.#handOver();
        } else {
            this.#line.replace(change);
        }
    }

    // The first ended line to the program's read, if it waits.
    #handOver() {
        if (this.#read !== null && this.#ended.length > 0) {
            const { line, end } = this.#ended.shift();
            this.#echo.show(line);
            this.#echo.end(end === '\n' ? '\r\n' : '');
            this.#read(line.text + end);
            this.#read = null;
        }
    }

    // The line in the field, and on the screen while the program reads; the
    // whole line again at a new width.
    #draw({ whole = false } = {}) {
        if (this.#read !== null && !this.#interrupted) {
            whole ? this.#echo.redraw() : this.#echo.show(this.#line);
        }
        this.#echo.flush();
        this.#field.hold(this.#line.text);
    }
}
