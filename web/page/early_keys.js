// The keys pressed on the page before the terminal widget is in view, and
// what is pasted meanwhile, from the page's first paint on: kept until the
// widget has come, then handed to it as if typed there, an input event at a
// time, and after that passed on, until the widget, in view, takes the keys
// itself.

import { Addon, listen } from './addons/addon.js';
import { KEYS, copies, keyName } from './addons/keys.js';

// The keys taken: text, and the keys of the line (by their character) but
// those with Ctrl, which are the browser's (Ctrl-W closes the tab), except
// Ctrl-C, which interrupts.
const TAKEN = new Map(
    KEYS.filter(
        ({ key }) => key !== undefined && (!key.startsWith('Control+') || key === 'Control+c'),
    ).map(({ key, character }) => [key, character]),
);

export class EarlyKeys extends Addon {
    #typed = [];
    #terminal = null;

    // `kept`: the keyboard and paste events before this, in order, taken
    // first, each as `{ event, pasted }` with a paste's text, which its event
    // no longer holds once handled.
    constructor(kept = []) {
        super();
        for (const { event, pasted } of kept) {
            if (event.type === 'paste') {
                this.#takePasted(event, pasted);
            } else {
                this.#keyDown(event);
            }
        }
        this.register(
            listen(document, 'keydown', this.#keyDown),
            listen(document, 'paste', this.#paste),
        );
    }

    activate(terminal) {
        this.#terminal = terminal;
        this.#typed.splice(0).forEach(keys => terminal.input(keys, false));
    }

    #keyDown = event => {
        if (event.altKey || event.metaKey || this.#inWidget(event)) {
            return;
        }
        if (copies(event, !document.getSelection().isCollapsed)) {
            return;
        }
        const name = keyName(event);
        const keys = TAKEN.get(name) ?? ([...name].length === 1 ? name : null);
        if (keys !== null) {
            this.#take(keys);
            event.preventDefault();
        }
    };

    #paste = event => this.#takePasted(event, event.clipboardData.getData('text/plain'));

    #takePasted(event, text) {
        if (this.#inWidget(event)) {
            return;
        }
        this.#take(text.replace(/\r?\n/gu, '\r'));
        event.preventDefault();
    }

    // What is typed in the widget, as after a click on it, it passes on itself.
    #inWidget({ target }) {
        return this.#terminal?.element.contains(target) ?? false;
    }

    #take(keys) {
        if (this.#terminal === null) {
            this.#typed.push(keys);
        } else {
            this.#terminal.input(keys, false);
        }
    }
}
