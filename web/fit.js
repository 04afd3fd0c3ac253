// Fits the terminal widget to the page's width, with the columns and the font
// size of columns.js, and sizes the plain text before it alike.

import { FULL_FONT_SIZE, fitColumns } from './columns.js';

export const FONT_FAMILY = 'monospace';
export const ROWS = 24;

// A character cell at `fontSize`, as the widget measures it: the width of a
// W, and the font's height in whole device pixels.
export function cellOf(fontSize) {
    const measure = new OffscreenCanvas(1, 1).getContext('2d');
    measure.font = `${fontSize}px ${FONT_FAMILY}`;
    const { width, fontBoundingBoxAscent, fontBoundingBoxDescent } = measure.measureText('W');
    const height = Math.ceil((fontBoundingBoxAscent + fontBoundingBoxDescent) * devicePixelRatio) / devicePixelRatio;
    return { width, height };
}

// The columns and the font size for a terminal in `box`, across the page.
export function fitting(box) {
    const padding = element => {
        const style = getComputedStyle(element);
        return parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    };
    const available = document.documentElement.clientWidth - padding(document.body) - padding(box);
    return fitColumns(available, cellOf(FULL_FONT_SIZE).width / FULL_FONT_SIZE);
}

// Turning a phone fits the terminal again. The screen keeps what it shows:
// the widget wraps the lines the new width cuts, and the line editor writes
// again the line being typed.
export class FitToWidth {
    #terminal = null;
    #fitLater = () => this.fit();

    activate(terminal) {
        this.#terminal = terminal;
        window.addEventListener('resize', this.#fitLater);
    }

    dispose() {
        window.removeEventListener('resize', this.#fitLater);
    }

    fit() {
        const { columns, fontSize } = fitting(this.#terminal.element.parentElement);
        this.#terminal.options.fontSize = fontSize;
        this.#terminal.resize(columns, this.#terminal.rows);
    }
}
