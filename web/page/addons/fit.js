// Fits the terminal widget to the page's width.
//
// How many columns the terminal takes, and at what font size, for the width
// it has: as a phone's own terminal does, it keeps the text legible and gives
// the program fewer columns, but never fewer than the picture and the title
// screen need, lest the picture wrap.

import { Addon, listen } from './addon.js';

export const FULL_FONT_SIZE = 15; // px, at the browsers' default font size of 16 px
export const MOST_COLUMNS = 80;
export const LEAST_COLUMNS = 50; // the widest line of the picture and the title screen
export const ROWS = 24;

// For `width` pixels across, and a character cell `cellShare` times as wide as
// the font is high (0.6 for most monospace fonts): 80 columns at the full size
// where they fit; else the full size and as many columns as fit, down to 50;
// on a screen narrower still, 50 columns at the largest size, to a tenth of a
// pixel, that fits, but never below the smallest size the browser shows
// (`leastSize`), with fewer columns then.
export function fitColumns(width, cellShare, { fullSize = FULL_FONT_SIZE, leastSize = 0 } = {}) {
    const fittingSize = Math.floor((width / (LEAST_COLUMNS * cellShare)) * 10 + 1e-9) / 10;
    const fontSize = Math.max(leastSize, Math.min(fullSize, fittingSize));
    const columns = Math.min(MOST_COLUMNS, Math.floor(width / (fontSize * cellShare) + 1e-9));
    return { columns, fontSize };
}

export const FONT_FAMILY = 'monospace';

// Thai's tallest and deepest letters and marks, which a font other than the
// monospace one draws.
const TALL_AND_DEEP = 'โปั้ฟิ์ฎฏฤ';
const THAI = /\p{Script=Thai}/u;

// The least line height, in the font's heights, at `fontSize`, that holds the
// ink of every letter. The widget makes a row as high as the monospace font,
// centres the text in it by that font's ascent and descent, and cuts what
// goes beyond; Thai's tall letters, drawn by a fallback font, rise higher
// than a monospace font of a small ascent (Loma's โ over Nimbus Mono PS's
// letters is cut by a quarter of its height). The row grows by as much above
// and below, and a pixel more, for the browser's rounding.
function inkLineHeight(fontSize) {
    const measure = new OffscreenCanvas(1, 1).getContext('2d');
    measure.font = `${fontSize}px ${FONT_FAMILY}`;
    const ink = measure.measureText(TALL_AND_DEEP);
    const over = Math.max(
        0,
        ink.actualBoundingBoxAscent - ink.fontBoundingBoxAscent,
        ink.actualBoundingBoxDescent - ink.fontBoundingBoxDescent,
    );
    const height = ink.fontBoundingBoxAscent + ink.fontBoundingBoxDescent;
    return over === 0 ? 1 : (height + 2 * (over + 1)) / height;
}

// The columns, the font size, the letter spacing in pixels and the line
// height for a terminal in the `room` the page gives it: `width` pixels
// across, at the reader's font size `rootSize` (the full size is in rems) and
// never below the smallest size the browser shows, `leastSize`; its cells
// `letterSpacing` ems wider than the font's and its rows `lineHeight` times
// as high as the font's, or, once the screen has shown `thai`, as high as
// Thai's letters need.
export function fitting(
    { width, rootSize, leastSize },
    { letterSpacing = 0, lineHeight = 1 } = {},
    thai = false,
) {
    // A character cell as the widget measures it: a W in the font.
    const measure = new OffscreenCanvas(1, 1).getContext('2d');
    measure.font = `${FULL_FONT_SIZE}px ${FONT_FAMILY}`;
    const cellShare = measure.measureText('W').width / FULL_FONT_SIZE;
    const { fontSize } = fitColumns(width, cellShare + letterSpacing, {
        fullSize: (FULL_FONT_SIZE * rootSize) / 16,
        leastSize,
    });
    // The widget's spacing is in whole pixels: a little more than asked.
    const spacing = Math.ceil(letterSpacing * fontSize);
    const cell = fontSize * cellShare + spacing;
    const columns = Math.min(MOST_COLUMNS, Math.floor(width / cell + 1e-9));
    return {
        columns,
        fontSize,
        letterSpacing: spacing,
        lineHeight: Math.max(lineHeight, thai ? inkLineHeight(fontSize) : 1),
    };
}

// Whether the rows in view hold any Thai.
function showsThai(terminal) {
    const buffer = terminal.buffer.active;
    for (let y = 0; y < terminal.rows; y++) {
        if (THAI.test(buffer.getLine(buffer.viewportY + y)?.translateToString(true) ?? '')) {
            return true;
        }
    }
    return false;
}

// Turning a phone fits the terminal again. The screen keeps what it shows:
// the widget wraps the lines the new width cuts, and the line editor writes
// again the line being typed. The rows are the font's own height, as high as
// the plain text's before the widget, until Thai first shows: from then on as
// high as its letters need.
export class FitToWidth extends Addon {
    #terminal = null;
    #room;
    #thai = false;
    // The reader's text spacing, in ems (text_spacing.js).
    spacing = { letterSpacing: 0, lineHeight: 1 };

    // `room()` tells what the page gives the terminal, as `fitting` takes it.
    constructor(room) {
        super();
        this.#room = room;
    }

    activate(terminal) {
        this.#terminal = terminal;
        this.register(listen(window, 'resize', () => this.fit()));
        this.register(
            terminal.onWriteParsed(() => {
                if (!this.#thai && showsThai(terminal)) {
                    this.#thai = true;
                    this.fit();
                }
            }),
        );
    }

    fit() {
        const { columns, ...options } = fitting(this.#room(), this.spacing, this.#thai);
        Object.assign(this.#terminal.options, options);
        this.#terminal.resize(columns, this.#terminal.rows);
    }
}
