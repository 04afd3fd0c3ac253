// The terminal's colours follow the reader's light or dark scheme: the page
// tells the theme for the scheme in force, and it is read again when the
// scheme changes.

import { Addon, listen } from './addon.js';

export class SchemeColours extends Addon {
    #theme;

    // `theme()` gives the widget's theme for the scheme in force.
    constructor(theme) {
        super();
        this.#theme = theme;
    }

    activate(terminal) {
        const scheme = matchMedia('(prefers-color-scheme: light)');
        this.register(listen(scheme, 'change', () => (terminal.options.theme = this.#theme())));
    }
}
