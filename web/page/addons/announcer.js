// Tells a screen reader what the program asks when it waits for a line. The
// widget's own live region says what is written, but only once its support
// for assistive technology is on, and stops after a screenful (20 rows; the
// picture is more) until a key is pressed or the terminal loses the focus:
// when it has not said the prompt, the lines just before the cursor, up to a
// blank one, are said in a live region of the page's.
//
// The widget's support is off from a run's start to its first read, and
// comes on once the output before it is on the screen: the picture is never
// spelled out row by row, and making the row elements and filling them is
// work the page can skip while the picture shows (it is plain text then,
// stand_in.js).

import { nextTurn } from '../turns.js';
import { Addon, listen } from './addon.js';
import { accessibilityRows } from './widget_internals.js';

const WIDGET_SAYS_ROWS = 20;

export class Announcer extends Addon {
    #terminal = null;
    #region;
    #rowsSinceKey = 0;
    #rows = null;

    constructor(region) {
        super();
        this.#region = region;
    }

    activate(terminal) {
        this.#terminal = terminal;
        this.#region.textContent = '';
        terminal.options.screenReaderMode = false;
        this.register(
            listen(terminal.textarea, 'blur', () => (this.#rowsSinceKey = 0)),
            // Rows written while the widget's support is off are not said at all.
            terminal.onLineFeed(
                () => (this.#rowsSinceKey += terminal.options.screenReaderMode ? 1 : Infinity),
            ),
            terminal.onKey(() => {
                this.#rowsSinceKey = 0;
                this.#rows?.removeAttribute('aria-hidden');
            }),
        );
    }

    // Once all written so far is on the screen. The widget's support comes on
    // once the whole screen is drawn: it makes and fills an element for every
    // row at once. Made before, every row would be filled again as the screen
    // is drawn (as it comes into view, stand_in.js), an event or four for
    // each, which a screen reader takes for a flood and drops with what was
    // asked; and as the rows may yet be filled again (the widget refills them
    // all as it scrolls), they join the accessibility tree, a single change,
    // only at the next key.
    sayWhatIsAsked() {
        this.#terminal.write('', async () => {
            if (!this.#terminal.options.screenReaderMode) {
                await drawn(this.#terminal);
                await nextTurn();
                this.#terminal.options.screenReaderMode = true;
                // The rows stay out of the accessibility tree until a key is
                // pressed, as the prompt is said.
                this.#rows = accessibilityRows(this.#terminal);
                this.#rows.ariaHidden = 'true';
            }
            if (this.#rowsSinceKey <= WIDGET_SAYS_ROWS) {
                return;
            }
            const buffer = this.#terminal.buffer.active;
            const lines = [];
            for (let y = buffer.baseY + buffer.cursorY; y >= 0; y--) {
                const text = buffer.getLine(y).translateToString(true).trim();
                if (text === '') {
                    break;
                }
                lines.unshift(text);
            }
            this.#region.textContent = lines.join(' ');
        });
    }
}

// Resolves once the widget has drawn its whole screen: at once where it is in
// view, else once it has come into view.
function drawn(terminal) {
    return new Promise(resolve => {
        const rendered = terminal.onRender(() => {
            rendered.dispose();
            resolve();
        });
        terminal.refresh(0, terminal.rows - 1);
    });
}
