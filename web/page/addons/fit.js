// Fits the terminal widget to the page's width.
//
// How many columns the terminal takes, and at what font size, for the width
// it has: as a phone's own terminal does, it keeps the text legible and gives
// the program fewer columns, but never fewer than the picture and the title
// screen need, lest the picture wrap.

import { Addon, listen } from './addon.js';

export const FULL_FONT_SIZE = 15; // px
export const MOST_COLUMNS = 80;
export const LEAST_COLUMNS = 50; // the widest line of the picture and the title screen
export const ROWS = 24;

// For `width` pixels across, and a character cell `cellShare` times as wide as
// the font is high (0.6 for most monospace fonts): 80 columns at the full size
// where they fit; else the full size and as many columns as fit, down to 50;
// on a screen narrower still, 50 columns at the largest size, to a tenth of a
// pixel, that fits.
export function fitColumns(width, cellShare) {
    const fittingSize = Math.floor((width / (LEAST_COLUMNS * cellShare)) * 10 + 1e-9) / 10;
    const fontSize = Math.min(FULL_FONT_SIZE, fittingSize);
    const columns = Math.min(MOST_COLUMNS, Math.floor(width / (fontSize * cellShare) + 1e-9));
    return { columns, fontSize };
}

export const FONT_FAMILY = 'monospace';

// The columns and the font size for a terminal `width` pixels across.
export function fitting(width) {
    // A character cell as the widget measures it: a W in the font.
    const measure = new OffscreenCanvas(1, 1).getContext('2d');
    measure.font = `${FULL_FONT_SIZE}px ${FONT_FAMILY}`;
    return fitColumns(width, measure.measureText('W').width / FULL_FONT_SIZE);
}

// Turning a phone fits the terminal again. The screen keeps what it shows:
// the widget wraps the lines the new width cuts, and the line editor writes
// again the line being typed.
export class FitToWidth extends Addon {
    #terminal = null;
    #width;

    // `width()` tells the room the page gives the terminal, in pixels.
    constructor(width) {
        super();
        this.#width = width;
    }

    activate(terminal) {
        this.#terminal = terminal;
        this.register(listen(window, 'resize', () => this.fit()));
    }

    fit() {
        const { columns, fontSize } = fitting(this.#width());
        this.#terminal.options.fontSize = fontSize;
        this.#terminal.resize(columns, this.#terminal.rows);
    }
}
