// The line editing of a terminal in line mode, as an addon of the terminal
// widget: keys are taken into the line while the program reads, and the
// screen shows the line the program is given, character for character. The
// line follows the widget's field too, as phones' keyboards and input methods
// edit it (typing_field.js).

import { characters } from './graphemes.js';
import { Line, difference } from './line.js';
import { LineEcho } from './line_echo.js';
import { TypingField } from './typing_field.js';

const encoder = new TextEncoder();
const ESCAPE = '\x1b';
const INTERRUPT = '\x03';
const END_OF_INPUT = '\x04';
const ERASE = '\x7f';
const ERASE_LINE = '\x15';
const ERASE_WORD = '\x17';
// The keys are control characters: C0, DEL and C1.
const CONTROLS = '\\x00-\\x1f\\x7f-\\x9f';
const control = new RegExp(`[${CONTROLS}]`, 'u');
// One key (a control character) or a run of characters to go into the line.
const keyPattern = new RegExp(`[${CONTROLS}]|[^${CONTROLS}]+`, 'gu');
const keysIn = text => text.match(keyPattern) ?? [];

// The keys that make a change to the field on a line typed ahead: Backspace
// back to the character where the change starts, then the text from there.
function keysFor(before, after) {
    const line = new Line();
    line.append(before);
    const { start } = difference(before, after);
    const keys = [];
    while (line.text.length > start) {
        line.eraseLast();
        keys.push(ERASE);
    }
    return keys.concat(keysIn(after.slice(line.text.length)));
}

// Keys come in whenever they are pressed or pasted, but are taken, echoed
// and edited only while the program reads, one line at a time, as a Windows
// console does with keys typed ahead. The keys of one input event are echoed
// together.
export class LineEditor {
    #onInterrupt;
    #terminal = null;
    #echo = null;
    #field = new TypingField(change => this.#follow(change));
    #listening = [];
    #keys = []; // pressed but not yet taken
    #line = new Line();
    #ended = null; // the ended line's bytes that are still unread
    #read = null; // the program's read that waits for a line
    #interrupted = false;

    // `onInterrupt` is called once, at Ctrl-C.
    constructor(onInterrupt) {
        this.#onInterrupt = onInterrupt;
    }

    activate(terminal) {
        this.#terminal = terminal;
        this.#echo = new LineEcho(terminal);
        this.#field.activate(terminal);
        this.#listening = [
            terminal.onData(keys => this.press(keys)),
            terminal.onResize(() => {
                if (this.#read !== null && !this.#interrupted) {
                    this.#echo.redraw();
                    this.#echo.flush();
                }
            }),
        ];
    }

    dispose() {
        this.#listening.forEach(listener => listener.dispose());
        this.#field.dispose();
    }

    // The keys of one input event: a key pressed, or text pasted.
    press(data) {
        if (this.#interrupted) {
            return;
        }
        if (data.includes(INTERRUPT)) {
            // At once, as a terminal sends the signal: keys typed ahead are dropped.
            this.#interrupted = true;
            this.#echo.interrupt();
            this.#echo.flush();
            this.#onInterrupt();
            return;
        }
        if (data.startsWith(ESCAPE)) {
            return; // Escape, Alt with a key, or a key's escape sequence: none is text
        }
        this.#keys = this.#keys.concat(keysIn(data));
        this.#serve();
    }

    // Resolves with 1 to `capacity` bytes of an ended line, its newline last,
    // or with none at the end of input.
    read(capacity) {
        return new Promise(resolve => {
            // Where the line begins is known once all written so far is on the screen.
            this.#terminal.write('', () => {
                this.#echo.begin();
                this.#read = { capacity, resolve };
                this.#serve();
            });
        });
    }

    // The field's text after a keyboard changed it. Typed ahead, the change
    // waits as keys; while the program reads, it is one replacement on the
    // line, and a word being composed is shown where it goes.
    #follow({ text, before, composing }) {
        if (this.#interrupted) {
            return;
        }
        if (this.#read === null) {
            if (!composing) {
                this.#keys = this.#keys.concat(keysFor(before, text));
            }
            return;
        }
        if (composing) {
            this.#echo.show(characters(text), text);
            this.#echo.flush();
            return;
        }
        const change = difference(this.#line.text, text);
        // A line break or another key in what was put in: a key.
        const keyAt = change.text.search(control);
        const typed = keyAt === -1 ? change.text : change.text.slice(0, keyAt);
        this.#line.replace(change.start, change.end, typed);
        this.#keys = keysIn(change.text.slice(typed.length)).concat(this.#keys);
        this.#serve();
    }

    #serve() {
        if (this.#read === null || this.#interrupted) {
            return;
        }
        let taken = 0;
        while (this.#ended === null && taken < this.#keys.length) {
            this.#take(this.#keys[taken]);
            taken += 1;
        }
        this.#keys = this.#keys.slice(taken);
        if (this.#ended === null) {
            this.#echo.show(this.#line.characters, this.#line.text);
        }
        this.#echo.flush();
        this.#field.hold(this.#line.text);
        if (this.#ended !== null) {
            const { capacity, resolve } = this.#read;
            this.#read = null;
            resolve(this.#ended.slice(0, capacity));
            this.#ended = this.#ended.length > capacity ? this.#ended.subarray(capacity) : null;
        }
    }

    // Takes one key into the line.
    #take(key) {
        switch (key) {
            case '\r':
            case '\n':
                this.#endLine('\n');
                break;
            case END_OF_INPUT:
                // Ends the read with what is typed so far, no newline: on an
                // empty line, the program reads nothing, the end of input.
                this.#endLine('');
                break;
            case ERASE:
            case '\b':
                this.#line.eraseLast();
                break;
            case ERASE_LINE:
                this.#line.clear();
                break;
            case ERASE_WORD:
                this.#line.eraseWord();
                break;
            default:
                if (!control.test(key)) {
                    this.#line.append(key);
                }
        }
    }

    #endLine(end) {
        this.#echo.show(this.#line.characters, this.#line.text);
        this.#echo.end(end === '\n' ? '\r\n' : '');
        this.#ended = encoder.encode(this.#line.text + end);
        this.#line.clear();
    }
}
