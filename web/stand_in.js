// Until the terminal widget takes a run over: what the program writes, shown
// as plain text in the widget's box, and the keys pressed meanwhile, kept. As
// the widget's addon, it hands both over and passes later writes straight on.

export class StandIn {
    #chunks = [];
    #decoder = new TextDecoder();
    #view;
    #stopped = false;
    #typed = [];
    #terminal = null;

    // The text is shown in the widget's box, in its font and colours, about
    // the widget's size (the page's style sheet), so that the page hardly
    // moves when the widget comes. The page holds the first run's element
    // from the start.
    constructor(box) {
        this.#view = box.querySelector(':scope > pre') ?? box.appendChild(document.createElement('pre'));
        document.addEventListener('keydown', this.#keyDown);
        document.addEventListener('paste', this.#paste);
    }

    // Written to the widget once, in one piece. The text shown stops at the
    // first control character other than a newline or a tab, such as the
    // escape that clears the screen, which plain text cannot show; the widget
    // shows the rest.
    write(bytes) {
        if (this.#terminal !== null) {
            this.#terminal.write(bytes);
            return;
        }
        this.#chunks.push(bytes);
        if (this.#stopped) {
            return;
        }
        const text = this.#decoder.decode(bytes, { stream: true });
        const end = text.search(/[\0-\x08\x0b-\x1f\x7f]/u);
        this.#stopped = end >= 0;
        this.#view.append(this.#stopped ? text.slice(0, end) : text);
    }

    // The text stays over the widget until the widget has drawn it; the keys
    // go to the widget as if typed there, an input event at a time.
    activate(terminal) {
        this.#stopListening();
        this.#terminal = terminal;
        if (this.#chunks.length === 0) {
            this.#view.remove();
        } else {
            const bytes = new Uint8Array(this.#chunks.reduce((size, chunk) => size + chunk.length, 0));
            let offset = 0;
            for (const chunk of this.#chunks) {
                bytes.set(chunk, offset);
                offset += chunk.length;
            }
            this.#chunks = [];
            terminal.write(bytes, () => requestAnimationFrame(() => this.#view.remove()));
        }
        for (const keys of this.#typed) {
            terminal.input(keys, false);
        }
    }

    dispose() {
        this.#stopListening();
    }

    // Keys as the widget would pass them on.
    #keyDown = event => {
        const named = { Enter: '\r', Backspace: '\x7f' };
        const key = named[event.key] ?? event.key;
        if (!event.ctrlKey && !event.altKey && !event.metaKey && [...key].length === 1) {
            this.#typed.push(key);
            event.preventDefault();
        }
    };

    #paste = event => {
        this.#typed.push(event.clipboardData.getData('text/plain').replace(/\r?\n/gu, '\r'));
        event.preventDefault();
    };

    #stopListening() {
        document.removeEventListener('keydown', this.#keyDown);
        document.removeEventListener('paste', this.#paste);
    }
}
