// The echo of the line being typed on the terminal widget: given the line's
// characters after each change, it redraws the line from the first column
// that changed, and keeps the cursor at the line's end. It alone writes the
// line's echo and its control sequences.

import { joinsCellBefore, placeUpTo } from './line_layout.js';

const ECHO_PIECE = 16384; // characters
const CSI = '\x1b[';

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

function sharedStart(a, b) {
    let length = 0;
    while (length < a.length && a[length] === b[length]) {
        length += 1;
    }
    return length;
}

export class LineEcho {
    #terminal;
    #start = { row: 0, x: 0 }; // where the line begins on the screen
    #cellBefore = null;
    #cursorRow = 0; // the row the cursor is on, in the same rows as #start
    #shown = { characters: [], text: '' };
    #output = '';

    constructor(terminal) {
        this.#terminal = terminal;
    }

    // A line begins at the cursor, once all written before it is on the
    // screen; then `begun()` is called.
    begin(begun) {
        this.#terminal.write('', () => {
            const buffer = this.#terminal.buffer.active;
            this.#start = { row: buffer.cursorY, x: buffer.cursorX };
            this.#cellBefore = cellBefore(buffer);
            this.#cursorRow = buffer.cursorY;
            this.#shown = { characters: [], text: '' };
            begun();
        });
    }

    // Shows the line: its `characters`, whose texts make its `text`.
    show({ characters, text }) {
        const shown = this.#shown.text;
        const changed = text.startsWith(shown) ? shown.length : sharedStart(shown, text);
        if (changed === shown.length && changed === text.length) {
            return;
        }
        this.#draw(characters, text, changed);
    }

    // When the widget's width changes, it leaves the line the cursor is on as
    // it was, cut to the new width, for the program to write again, as a shell
    // does: the line is written again from where it began.
    redraw() {
        if (this.#shown.text !== '') {
            this.#draw(this.#shown.characters, this.#shown.text, 0, { whole: true });
        }
    }

    // The line ends, with `ending` written after it.
    end(ending) {
        this.#output += ending;
        this.#shown = { characters: [], text: '' };
    }

    interrupt() {
        this.#output += '^C\r\n';
    }

    // The widget parses each write whole, in one task: a long paste's echo
    // goes in pieces, between which the page stays responsive.
    flush() {
        for (let start = 0; start < this.#output.length; start += ECHO_PIECE) {
            this.#terminal.write(this.#output.slice(start, start + ECHO_PIECE));
        }
        this.#output = '';
    }

    // Draws the line from the character that holds the code unit `changed`,
    // or `whole`.
    #draw(characters, text, changed, { whole = false } = {}) {
        const columns = this.#terminal.cols;
        let { at, offset } = placeUpTo(characters, this.#start, columns, changed);
        if (whole || offset !== this.#shown.text.length) {
            const joinedToCellBefore =
                joinsCellBefore(this.#shown.characters) &&
                at.row === this.#start.row &&
                at.x === this.#start.x;
            if (joinedToCellBefore && this.#cellBefore !== null) {
                // The line's first characters joined the one before it on the
                // screen: that one is written again alone, then the line.
                ({ at, offset } = { at: this.#start, offset: 0 });
                this.#moveTo({ row: this.#start.row, x: this.#cellBefore.x });
                this.#output += this.#cellBefore.text;
            } else {
                this.#moveTo(at);
            }
            this.#output += `${CSI}J`;
        }
        this.#output += text.slice(offset);
        const end = placeUpTo(characters, this.#start, columns).at;
        if (end.row !== at.row || end.x !== at.x) {
            this.#cursorRow = end.row;
        }
        this.#shown = { characters, text };
    }

    // Moves the cursor back to `to`. At the end of a full row the cursor
    // stays on that row, and so it is not moved to such an end, but to the
    // start of the next row.
    #moveTo({ row, x }) {
        if (x === this.#terminal.cols) {
            row += 1;
            x = 0;
        }
        const up = this.#cursorRow - row;
        this.#cursorRow = row;
        this.#output += `${up > 0 ? `${CSI}${up}A` : ''}${CSI}${x + 1}G`;
    }
}
