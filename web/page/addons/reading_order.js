// Shows right-to-left text in reading order (visual_order.js): the widget's
// own drawing of a row that holds any is rearranged before the browser paints
// it, each cell's span set where its character shows (row_spans.js), so that
// the row keeps the widget's look. The buffer, and so what is copied and what
// a screen reader reads, stays in the order written.
//
// The widget draws every row left to right, in the order written, in a frame
// of its own or as the focus or the selection changes; a mutation observer's
// callback runs after each, before the browser paints.

import { Addon } from './addon.js';
import { cellSpans, placeInOrder } from './row_spans.js';
import { cursorColumn, visualOrder } from './visual_order.js';
import { drawnRows } from './widget_internals.js';

// The scripts written right to left and the marks that begin such text: a
// row with none of them shows as written, and bidi-js is loaded only for a
// row that has some.
const MAYBE_RIGHT_TO_LEFT =
    /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufefe\u200f\u202b\u202e\u2067\u{10800}-\u{10fff}\u{1e800}-\u{1efff}]/u;

// A row's cells as visual_order.js takes them.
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
    #rows = null;
    #observer = null;
    #bidi = null;
    #asked = false; // whether bidi-js has been asked for
    #loading = false;

    activate(terminal) {
        this.#terminal = terminal;
        this.#rows = drawnRows(terminal);
        this.#observer = new MutationObserver(records => this.#drawn(records));
        this.#observer.observe(this.#rows, { childList: true, subtree: true });
        this.register({ dispose: () => this.#observer.disconnect() });
    }

    // Each row the widget has just drawn put in reading order; the changes
    // made here are not the widget's.
    #drawn(records) {
        const drawn = new Set(records.map(({ target }) => target));
        for (const [y, row] of [...this.#rows.children].entries()) {
            if (drawn.has(row)) {
                this.#order(row, y);
            }
        }
        this.#observer.takeRecords();
    }

    #order(row, y) {
        const terminal = this.#terminal;
        const buffer = terminal.buffer.active;
        const line = buffer.getLine(buffer.viewportY + y);
        const maybe = line !== undefined && MAYBE_RIGHT_TO_LEFT.test(line.translateToString());
        if (maybe && !this.#asked) {
            this.#load();
        }
        // Not shown at all until bidi-js has come, rather than as written.
        row.classList.toggle('reading-order-pending', maybe && this.#loading);
        const cells = maybe && this.#bidi !== null && rowCells(line, terminal.cols);
        const pieces = cells && visualOrder(this.#bidi, cells);
        row.classList.toggle('reading-order', Boolean(pieces));
        if (pieces) {
            const spans = cellSpans(row, line, terminal.cols);
            const cursor = x => cursorColumn(this.#bidi, cells, x) ?? x;
            row.replaceChildren(...placeInOrder(cells, spans, pieces, cursor));
        }
    }

    // bidi-js, loaded the first time a row may need it, and then every row
    // drawn again.
    #load() {
        this.#asked = true;
        this.#loading = true;
        import('bidi-js')
            .then(({ default: bidiFactory }) => {
                this.#bidi = bidiFactory();
            })
            .finally(() => {
                this.#loading = false;
                this.#terminal.refresh(0, this.#terminal.rows - 1);
            });
    }
}
