// Where a line's characters go on a terminal's screen: from where the line
// begins, a row and a column, on rows of `columns` cells, as the terminal
// widget places them (the column rules of widths.js). A position's column is
// `columns` itself when its row is full and the next character goes to the
// next row.

import { cellWidth } from './widths.js';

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

// Where the characters that end by `offset` (a code unit of the line's text)
// end, and where in the text that is: a character that `offset` falls inside
// is left out, so that a redraw from there writes it whole.
export function placeUpTo(characters, start, columns, offset = Infinity) {
    let at = start;
    let end = 0;
    for (const { text, plain } of characters) {
        if (plain) {
            const count = Math.min(text.length, offset - end);
            at = advancePlain(at, count, columns);
            end += count;
            if (count < text.length) {
                break;
            }
        } else {
            if (end + text.length > offset) {
                break;
            }
            at = advance(at, cellWidth(text), columns);
            end += text.length;
        }
    }
    return { at, offset: end };
}

// Whether the line begins with characters of no width, which the terminal
// joins to the character before the line on the screen.
export function joinsCellBefore(characters) {
    const first = characters[0];
    return first !== undefined && !first.plain && cellWidth(first.text) === 0;
}
