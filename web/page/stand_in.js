// Until the terminal widget takes a run over: what the program writes, shown
// as plain text in the widget's box. As the widget's addon, it hands that over
// and passes later writes straight on. The plain text stays until the widget
// is needed to show more, and the widget out of view until then, where it
// draws nothing: the picture is drawn once, as plain text, not again as the
// program pauses. The page comes with the first run's plain text already
// written in it, as the build ran the program (web/tools/first_html.mjs): the
// stand-in adds only what the page does not already show. (The keys pressed
// meanwhile: early_keys.js.)
//
// The focus is on the widget's box from the page's start, the box an
// application to screen readers (index.html): so that a screen reader that
// has loaded the page is in the mode in which keys reach the page, not reading
// the page aloud. The widget's field takes the focus, and the keys, as the
// widget comes into view, where a screen reader is told of it; the box is then
// a box again, which the focus leaves as it would leave the page.

import { Addon } from './addons/addon.js';

export class StandIn extends Addon {
    #box;
    #chunks = [];
    #decoder = new TextDecoder();
    #view;
    #written = '';
    #name;
    #said;
    #onShow;
    #stopped = false;
    #terminal = null;
    #shown = false;

    // The text is shown in the widget's box, in its font and colours, about
    // the widget's size (the page's style sheet), so that the page hardly
    // moves when the widget comes. The page holds the first run's element
    // from the start, with the picture and its name for those who do not see
    // it.
    // `said` is a live region, for the picture's name; `onShow()` is called
    // as the widget comes into view.
    constructor(box, said, onShow, pictureName) {
        super();
        this.#box = box;
        this.#view =
            box.querySelector(':scope > pre') ?? box.appendChild(document.createElement('pre'));
        Object.assign(this.#view, { role: 'img', ariaLabel: pictureName });
        this.#name = pictureName;
        this.#said = said;
        this.#onShow = onShow;
        said.textContent = '';
    }

    // Written to the widget once. The text shown stops at the first control
    // character other than a newline or a tab, such as the escape that clears
    // the screen, which plain text cannot show; the widget shows the rest.
    write(bytes) {
        if (this.#terminal !== null) {
            this.#terminal.write(bytes);
            this.show();
            return;
        }
        this.#chunks.push(bytes);
        if (this.#stopped) {
            return;
        }
        const text = this.#decoder.decode(bytes, { stream: true });
        // The first control character but a newline or a tab ends the plain text.
        // eslint-disable-next-line no-control-regex
        const end = text.search(/[\0-\x08\x0b-\x1f\x7f]/u);
        this.#stopped = end >= 0;
        this.#written += this.#stopped ? text.slice(0, end) : text;
        const held = this.#view.textContent;
        if (held.startsWith(this.#written)) {
            return;
        }
        if (!this.#written.startsWith(held)) {
            this.#view.replaceChildren();
        }
        this.#view.append(this.#written.slice(this.#view.textContent.length));
    }

    // Once, while the picture shows, as the program pauses.
    sayPicture() {
        this.#said.textContent = this.#name;
    }

    // The widget stays out of view while the plain text shows all written so
    // far.
    activate(terminal) {
        this.#terminal = terminal;
        const kept = this.#chunks;
        this.#chunks = [];
        // A line at a time: the widget parses what is written in slices of
        // about 12 ms, a slice ending only between writes, and its first
        // parse is slow.
        for (const line of kept.flatMap(lines)) {
            terminal.write(line);
        }
        if (kept.length === 0 || this.#stopped) {
            this.show();
        }
    }

    // Brings the widget into view, for a write the plain text has not shown, a
    // read or the run's end. The text stays over it until the widget has drawn.
    show() {
        if (this.#shown) {
            return;
        }
        this.#shown = true;
        this.#onShow();
        const terminal = this.#terminal;
        terminal.element.classList.remove('kept-back');
        this.#box.removeAttribute('role');
        this.#box.removeAttribute('aria-label');
        terminal.focus();
        this.#box.removeAttribute('tabindex');
        const drawn = terminal.onRender(() => {
            drawn.dispose();
            requestAnimationFrame(() => this.#view.remove());
        });
        terminal.refresh(0, terminal.rows - 1);
    }
}

// The bytes in lines, each with its newline; the last may have none.
function lines(bytes) {
    const found = [];
    for (let start = 0; start < bytes.length;) {
        const newline = bytes.indexOf(0x0a, start);
        const end = newline === -1 ? bytes.length : newline + 1;
        found.push(bytes.subarray(start, end));
        start = end;
    }
    return found;
}
