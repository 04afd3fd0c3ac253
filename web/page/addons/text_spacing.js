// The terminal follows the text spacing its reader asks for, at any moment:
// a style of the reader's own that sets every element's line height and
// letter spacing (as WCAG's text-spacing bookmarklet does). The widget's grid
// takes them on, the rows as high and the cells as wide as asked, and is
// fitted again, so that a row holds fewer columns rather than being cut.

import { Addon } from './addon.js';

const PROBE_SIZE = 100; // px, for the spacing in ems to a hundredth

export class TextSpacing extends Addon {
    #fit;
    #styleChanges;
    #probe = null;

    // `fit` is the terminal's FitToWidth; `styleChanges(changed)` calls
    // `changed` whenever the page's style may have changed, until the
    // IDisposable it returns is disposed of.
    constructor(fit, styleChanges) {
        super();
        this.#fit = fit;
        this.#styleChanges = styleChanges;
    }

    activate(terminal) {
        // An element of the page's own spacing, unless the reader's style
        // overrides it, as it would the page's text.
        this.#probe = Object.assign(document.createElement('span'), { ariaHidden: 'true' });
        Object.assign(this.#probe.style, {
            position: 'absolute',
            visibility: 'hidden',
            fontSize: `${PROBE_SIZE}px`,
            lineHeight: 1,
            letterSpacing: 0,
        });
        terminal.element.append(this.#probe);
        this.register(
            this.#styleChanges(() => this.#follow()),
            { dispose: () => this.#probe.remove() },
        );
        this.#follow();
    }

    #follow() {
        const style = getComputedStyle(this.#probe);
        // In ems; `normal` is the font's own height.
        const spacing = {
            letterSpacing: (parseFloat(style.letterSpacing) || 0) / PROBE_SIZE,
            lineHeight: parseFloat(style.lineHeight) / PROBE_SIZE || 1,
        };
        const { letterSpacing, lineHeight: height } = this.#fit.spacing;
        if (spacing.letterSpacing !== letterSpacing || spacing.lineHeight !== height) {
            this.#fit.spacing = spacing;
            this.#fit.fit();
        }
    }
}
