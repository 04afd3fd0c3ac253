// Where a terminal row's characters show when right-to-left text is read in
// its order: the Unicode bidirectional algorithm's implicit ordering (UAX #9,
// through bidi-js), applied to each row on its own with the row's direction
// left to right, as terminals that order bidirectional text do. The buffer
// keeps the characters in the order they were written; only their columns
// on the screen change.
//
// A row is given as its cells, `{ text, width }` a column: the character's
// text ('' for a blank) and its width, 0 for the second half of a wide
// character. `bidi` is bidi-js's object.

// Classes that make a row other than plain left to right.
const RIGHT_TO_LEFT = new Set(['R', 'AL', 'AN', 'RLE', 'RLO', 'RLI', 'FSI']);

// Scripts whose letters join: a run of them is drawn as one piece of text, so
// that the browser shapes it, rather than a letter to each cell.
const JOINING = /^[\p{scx=Arabic}\p{scx=Syriac}\p{scx=Nko}\p{scx=Mandaic}\p{scx=Adlam}]/u;

// A character of each class in the Basic Multilingual Plane, for a character
// beyond it: bidi-js reads code units, and would take its halves for two
// characters of class L.
const STAND_INS = {
    L: 'a',
    R: '\u05d0',
    AL: '\u0627',
    EN: '0',
    ES: '+',
    ET: '#',
    AN: '\u0660',
    CS: ',',
    NSM: '\u0300',
    BN: '\u200b',
    B: '\u2029',
    S: '\t',
    WS: ' ',
    ON: '!',
    LRE: '\u202a',
    RLE: '\u202b',
    PDF: '\u202c',
    LRO: '\u202d',
    RLO: '\u202e',
    LRI: '\u2066',
    RLI: '\u2067',
    FSI: '\u2068',
    PDI: '\u2069',
};

// The row's characters, each with the column it is written in and its width.
function characters(cells) {
    const found = [];
    cells.forEach(({ text, width }, x) => {
        if (width !== 0 || x === 0) {
            found.push({ x, width: Math.max(width, 1), text: text || ' ' });
        }
    });
    return found;
}

// One code unit a character, of the character's class.
function classText(bidi, found) {
    return found
        .map(({ text }) => {
            const first = String.fromCodePoint(text.codePointAt(0));
            return first.length === 1 ? first : STAND_INS[bidi.getBidiCharTypeName(first)];
        })
        .join('');
}

// The row's pieces from left to right on the screen, each `{ column, width,
// text, rtl, columns }`: where it shows, how many columns it takes, its text
// (in the order written), whether it runs right to left, and the columns its
// characters are written in. Each character is a piece of its own, on the
// cell grid, but for runs of joining letters. Null when every character shows
// where it is written.
export function visualOrder(bidi, cells) {
    const found = characters(cells);
    const text = classText(bidi, found);
    if (![...text].some(unit => RIGHT_TO_LEFT.has(bidi.getBidiCharTypeName(unit)))) {
        return null;
    }
    const embedding = bidi.getEmbeddingLevels(text, 'ltr');
    const { levels } = embedding;
    if (levels.every(level => level === 0)) {
        return null;
    }
    const mirrored = bidi.getMirroredCharactersMap(text, levels);
    const pieces = [];
    let column = 0;
    let previous = null;
    for (const index of bidi.getReorderedIndices(text, embedding)) {
        const { x, width, text: shown } = found[index];
        const character = mirrored.has(index) ? mirrored.get(index) + shown.slice(1) : shown;
        const rtl = levels[index] % 2 === 1;
        const joins =
            previous !== null &&
            rtl &&
            previous.rtl &&
            previous.index === index + 1 &&
            JOINING.test(character) &&
            JOINING.test(previous.text);
        if (joins) {
            Object.assign(previous.piece, {
                width: previous.piece.width + width,
                text: character + previous.piece.text,
                columns: [x, ...previous.piece.columns],
            });
        } else {
            pieces.push({ column, width, text: character, rtl, columns: [x] });
        }
        previous = { index, rtl, text: character, piece: pieces.at(-1) };
        column += width;
    }
    return pieces;
}

// The column where the next character typed at column `cursorX` will show,
// taken to be of the same direction as the last letter or digit before it on
// the row (of the row's, left to right, if none): where that character,
// written again at the cursor, would show. Null when the row would show as
// written.
export function cursorColumn(bidi, cells, cursorX) {
    const before = cells.slice(0, cursorX);
    const strong = before.findLast(
        ({ text }) =>
            text !== '' && ['L', 'R', 'AL', 'EN', 'AN'].includes(bidi.getBidiCharTypeName(text)),
    );
    const next = { text: strong?.text ?? 'a', width: 1 };
    const row = [...before, next, ...cells.slice(cursorX + 1)];
    const pieces = visualOrder(bidi, row);
    if (pieces === null) {
        return null;
    }
    const piece = pieces.find(({ columns }) => columns.includes(cursorX));
    // In a joined run, the letters from the run's right-hand end.
    return piece.column + piece.width - 1 - piece.columns.indexOf(cursorX);
}
