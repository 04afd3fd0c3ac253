// The terminal's colours are the page's: those its style sheet gives the
// terminal's box for the reader's light or dark scheme, read again when the
// scheme changes.

import { Addon, listen } from './addon.js';

// The widget's theme from the box's custom properties.
export function schemeTheme(box) {
    const style = getComputedStyle(box);
    const colour = name => style.getPropertyValue(`--terminal-${name}`).trim();
    return {
        background: colour('background'),
        foreground: colour('text'),
        cursor: colour('text'),
        cursorAccent: colour('background'),
        selectionBackground: colour('selection'),
    };
}

export class SchemeColours extends Addon {
    #box;

    constructor(box) {
        super();
        this.#box = box;
    }

    activate(terminal) {
        const scheme = matchMedia('(prefers-color-scheme: light)');
        this.register(
            listen(scheme, 'change', () => (terminal.options.theme = schemeTheme(this.#box))),
        );
    }
}
