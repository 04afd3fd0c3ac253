// The line editing of a terminal in line mode, for the page's terminal widget:
// the screen shows the line the program is given, character for character,
// as the user sees characters (grapheme clusters), wide or joined.

// How many columns a character takes, and which characters join the one
// before them into one cell. The terminal widget is given the same rules (as
// its Unicode version), so the screen and the line's columns always agree.

// Kinds of the preceding character, kept between characters.
const PLAIN = 0;
const EMOJI = 1; // a pictograph and its modifiers
const EMOJI_JOINER = 2; // a pictograph, then the zero width joiner
const FLAG_HALF = 3; // the first regional indicator of a flag

const ZERO_WIDTH_JOINER = 0x200d;
const EMOJI_STYLE = 0xfe0f;
const joinsBefore = /[\p{Mn}\p{Me}\p{Mc}\p{Cf}\u{1f3fb}-\u{1f3ff}\u1160-\u11ff]/u;
const pictograph = /\p{Extended_Pictographic}/u;
const emojiPresentation = /\p{Emoji_Presentation}/u;
const isRegionalIndicator = code => code >= 0x1f1e6 && code <= 0x1f1ff;

// East Asian Wide and Fullwidth: the ranges in use for text.
const wideRanges = [
    [0x1100, 0x115f], [0x2e80, 0x303e], [0x3041, 0x33ff], [0x3400, 0x4dbf], [0x4e00, 0x9fff],
    [0xa000, 0xa4cf], [0xa960, 0xa97f], [0xac00, 0xd7a3], [0xf900, 0xfaff], [0xfe10, 0xfe19],
    [0xfe30, 0xfe6f], [0xff00, 0xff60], [0xffe0, 0xffe6], [0x20000, 0x2fffd], [0x30000, 0x3fffd],
];

function baseWidth(code) {
    if (code < 0x20 || (code >= 0x7f && code < 0xa0)) {
        return 0;
    }
    if (code < 0x1100) {
        return 1;
    }
    const character = String.fromCodePoint(code);
    if (emojiPresentation.test(character) || wideRanges.some(([low, high]) => code >= low && code <= high)) {
        return 2;
    }
    return 1;
}

// Packed as the widget keeps them: kind << 3 | width << 1 | joins.
const pack = (kind, width, joins) => (kind << 3) | (width << 1) | (joins ? 1 : 0);
const widthOf = properties => (properties >> 1) & 3;
const joins = properties => (properties & 1) === 1;
const kindOf = properties => properties >> 3;

export function characterProperties(code, preceding) {
    const kind = kindOf(preceding);
    const width = widthOf(preceding);
    const character = String.fromCodePoint(code);
    if (isRegionalIndicator(code)) {
        return kind === FLAG_HALF ? pack(PLAIN, width, true) : pack(FLAG_HALF, 2, false);
    }
    if (code === ZERO_WIDTH_JOINER) {
        return pack(kind === EMOJI ? EMOJI_JOINER : PLAIN, width, true);
    }
    if (code === EMOJI_STYLE && kind === EMOJI) {
        return pack(EMOJI, 2, true); // a text-style pictograph drawn as an emoji
    }
    if (joinsBefore.test(character)) {
        return pack(kind === EMOJI ? EMOJI : PLAIN, width, true);
    }
    if (kind === EMOJI_JOINER && pictograph.test(character)) {
        return pack(EMOJI, width, true);
    }
    return pack(pictograph.test(character) ? EMOJI : PLAIN, baseWidth(code), false);
}

// For the widget's `unicode.register`.
export const unicodeVersion = {
    version: 'squawkorama',
    wcwidth: baseWidth,
    charProperties: characterProperties,
};

// The columns a character (a grapheme cluster) takes on the screen.
export function cellWidth(character) {
    if (character.length === 1 && character >= ' ' && character < '\x7f') {
        return 1;
    }
    let total = 0;
    let preceding = 0;
    for (const codePoint of character) {
        const properties = characterProperties(codePoint.codePointAt(0), preceding);
        total += joins(properties) ? widthOf(properties) - widthOf(preceding) : widthOf(properties);
        preceding = properties;
    }
    return total;
}

// Made when first needed: making one takes the main thread 10 ms or more,
// which the page's start, and plain ASCII typed, can do without.
let segmenter = null;
const isPlain = (text, index) => text[index] >= ' ' && text[index] < '\x7f';
const plainRun = /[ -~]+/y;

// The segmenter's time grows with the square of its text's length.
function segmentInPieces(text, found) {
    const piece = 256;
    let carry = '';
    for (let start = 0; start < text.length; start += piece) {
        segmenter ??= new Intl.Segmenter();
        const parts = Array.from(segmenter.segment(carry + text.slice(start, start + piece)), part => part.segment);
        carry = parts.pop();
        found.push(...parts.map(cluster => ({ text: cluster, plain: false })));
    }
    found.push({ text: carry, plain: false });
}

// `text` as its user sees its characters (grapheme clusters): runs of plain
// ASCII characters, each one column and one character, and single characters
// of any other kind. The segmenter sees only the stretches that are not plain,
// with the plain characters beside them: a mark may join the one before, a
// sign the one after.
export function characters(text) {
    const found = [];
    let index = 0;
    while (index < text.length) {
        plainRun.lastIndex = index;
        if (plainRun.test(text)) {
            const end = plainRun.lastIndex < text.length ? plainRun.lastIndex - 1 : plainRun.lastIndex;
            if (end > index) {
                found.push({ text: text.slice(index, end), plain: true });
                index = end;
                continue;
            }
        }
        let end = index;
        let sawOther = false;
        while (end < text.length) {
            const plain = isPlain(text, end);
            end += 1;
            if (!plain) {
                sawOther = true;
            } else if (sawOther && (end === text.length || isPlain(text, end))) {
                break;
            }
        }
        segmentInPieces(text.slice(index, end), found);
        index = end;
    }
    return found;
}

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
    #terminal;
    #onInterrupt;
    #keys = []; // pressed but not yet taken
    #line = []; // the characters of the line being typed (see `characters`)
    #start = { row: 0, x: 0 }; // where the line began on the screen
    #cursorRow = 0; // the row the cursor is on, in the same rows as #start
    #ended = null; // the ended line's bytes that are still unread
    #read = null; // the program's read that waits for a line
    #resized = null; // the widget's resize event, heard while a read waits
    #interrupted = false;

    // `terminal` is the widget; `onInterrupt` is called once, at Ctrl-C.
    constructor(terminal, onInterrupt) {
        this.#terminal = terminal;
        this.#onInterrupt = onInterrupt;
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
                const { cursorX, cursorY } = this.#terminal.buffer.active;
                this.#start = { row: cursorY, x: cursorX };
                this.#cursorRow = cursorY;
                this.#read = { capacity, resolve };
                this.#resized = this.#terminal.onResize(() => this.#rewrite());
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
            this.#resized.dispose();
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
    // does: the line is written again from where it began.
    #rewrite() {
        if (this.#interrupted || this.#line.length === 0) {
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
        const back = this.#moveBack(before, target);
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
        edit();
        return this.#moveBack(before, this.#end());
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
    // it is not moved to such an end, but to the start of the next row.
    #moveBack(from, to) {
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
