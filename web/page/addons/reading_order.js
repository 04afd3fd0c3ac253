// Shows right-to-left text in reading order (visual_order.js): a row that
// holds any is drawn again over the widget's own drawing of it, in a
// decoration of the row's width, each character in the cell it shows in, and
// the cursor where the next character typed will show. The buffer, and so
// what is copied and what a screen reader reads, stays in the order written.
// The widget draws every row left to right, in the order written; its public
// API has no way to draw a row otherwise, but decorations draw over its rows.

import bidiFactory from 'bidi-js';
import { Addon, listen } from './addon.js';
import { cursorColumn, visualOrder } from './visual_order.js';

const bidi = bidiFactory();

// The widget's own colours where its theme gives none.
const DEFAULT_COLOURS = {
    background: '#000000',
    foreground: '#ffffff',
    cursor: '#ffffff',
    cursorAccent: '#000000',
    selectionBackground: '#4d4d4d',
};

function rowCells(line, columns) {
    const cells = [];
    for (let x = 0; x < columns; x++) {
        const cell = line.getCell(x);
        cells.push({ text: cell?.getChars() ?? '', width: cell?.getWidth() ?? 1 });
    }
    return cells;
}

export class ReadingOrder extends Addon {
    #terminal = null;
    #rows = new Set(); // the decorations drawn over rows, each with its marker

    activate(terminal) {
        this.#terminal = terminal;
        // The rows drawn here, and only they, drawn again as the selection
        // or the focus changes: refreshing the widget's own rows would have
        // its accessibility tree tell a screen reader of every row again.
        const redraw = () =>
            this.#rows.forEach(({ decoration, marker }) => {
                if (decoration.element) {
                    this.#draw(decoration.element, marker.line);
                }
            });
        this.register(
            terminal.onRender(({ start, end }) => this.#follow(start, end)),
            terminal.onSelectionChange(redraw),
            listen(terminal.textarea, 'focus', redraw),
            listen(terminal.textarea, 'blur', redraw),
            { dispose: () => [...this.#rows].forEach(({ decoration }) => decoration.dispose()) },
        );
    }

    // Puts a decoration over each row in view from `start` to `end` that
    // holds right-to-left text, and takes it off a row that no longer does.
    #follow(start, end) {
        const terminal = this.#terminal;
        const buffer = terminal.buffer.active;
        if (buffer.type !== 'normal') {
            return;
        }
        for (let y = start; y <= end; y++) {
            const index = buffer.viewportY + y;
            const line = buffer.getLine(index);
            const ordered = line && visualOrder(bidi, rowCells(line, terminal.cols)) !== null;
            const row = [...this.#rows].find(({ marker }) => marker.line === index);
            if (ordered && row === undefined) {
                this.#decorate(index, buffer);
            } else if (!ordered && row !== undefined) {
                row.decoration.dispose();
            }
        }
    }

    #decorate(index, buffer) {
        const marker = this.#terminal.registerMarker(index - buffer.baseY - buffer.cursorY);
        const decoration = this.#terminal.registerDecoration({
            marker,
            width: this.#terminal.cols,
            layer: 'top',
        });
        if (decoration === undefined) {
            marker.dispose();
            return;
        }
        const row = { marker, decoration };
        this.#rows.add(row);
        decoration.onRender(element => this.#draw(element, marker.line));
        decoration.onDispose(() => {
            this.#rows.delete(row);
            marker.dispose();
        });
        marker.onDispose(() => decoration.dispose());
    }

    // Draws the row on buffer line `index` in `element`: each piece in its
    // columns, as shares of the row's width, over the row's background.
    #draw(element, index) {
        const terminal = this.#terminal;
        const buffer = terminal.buffer.active;
        const line = buffer.getLine(index);
        const cells = line && rowCells(line, terminal.cols);
        const pieces = cells && visualOrder(bidi, cells);
        element.replaceChildren();
        if (!pieces) {
            return;
        }
        const colours = { ...DEFAULT_COLOURS, ...terminal.options.theme };
        const share = columns => `${(columns * 100) / terminal.cols}%`;
        element.classList.add('reading-order');
        element.setAttribute('aria-hidden', 'true');
        Object.assign(element.style, {
            fontFamily: terminal.options.fontFamily,
            fontSize: `${terminal.options.fontSize}px`,
            background: colours.background,
            color: colours.foreground,
            pointerEvents: 'none',
            whiteSpace: 'pre',
        });
        const place = (column, width, className) => {
            const span = document.createElement('span');
            span.className = className;
            Object.assign(span.style, {
                position: 'absolute',
                top: 0,
                bottom: 0,
                left: share(column),
                width: share(width),
                textAlign: 'center',
            });
            element.append(span);
            return span;
        };
        const selected = this.#selected(index);
        for (const { column, width, text, rtl, columns } of pieces) {
            columns.forEach((x, at) => {
                if (selected(x)) {
                    const cellColumn = rtl ? column + width - 1 - at : column + at;
                    place(cellColumn, 1, 'reading-order-selection').style.background =
                        colours.selectionBackground;
                }
            });
            const piece = place(column, width, 'reading-order-text');
            piece.textContent = text;
            piece.dir = rtl ? 'rtl' : 'ltr';
            this.#styleAs(piece, line.getCell(columns[0]), colours);
        }
        if (index === buffer.baseY + buffer.cursorY && buffer.viewportY === buffer.baseY) {
            this.#drawCursor(element, cells, pieces, colours, place);
        }
    }

    // `piece` in the attributes of `cell`, the first it shows.
    #styleAs(piece, cell, colours) {
        if (cell?.isInverse()) {
            Object.assign(piece.style, {
                background: colours.foreground,
                color: colours.background,
            });
        }
        Object.assign(piece.style, {
            fontWeight: cell?.isBold() ? this.#terminal.options.fontWeightBold : '',
            fontStyle: cell?.isItalic() ? 'italic' : '',
            textDecoration: cell?.isUnderline() ? 'underline' : '',
        });
    }

    // The cursor, as the widget draws it: a block when the terminal has the
    // focus, else an outline, over the character that shows in its cell.
    #drawCursor(element, cells, pieces, colours, place) {
        const { cursorX } = this.#terminal.buffer.active;
        const column = cursorColumn(bidi, cells, cursorX) ?? cursorX;
        const focused = document.activeElement === this.#terminal.textarea;
        const cursor = place(column, 1, `reading-order-cursor${focused ? ' focused' : ''}`);
        const under = pieces.find(piece => piece.column === column && piece.width === 1);
        cursor.textContent = under?.text ?? '';
        Object.assign(
            cursor.style,
            focused
                ? { background: colours.cursor, color: colours.cursorAccent }
                : { outline: `1px solid ${colours.cursor}`, outlineOffset: '-1px' },
        );
    }

    // Whether the cell in column `x` of buffer line `index` is selected.
    #selected(index) {
        const range = this.#terminal.getSelectionPosition();
        if (range === undefined) {
            return () => false;
        }
        const { start, end } = range;
        return x =>
            (index > start.y || (index === start.y && x >= start.x)) &&
            (index < end.y || (index === end.y && x < end.x));
    }
}
