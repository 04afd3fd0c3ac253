// The terminal widget's hidden field, which phones' keyboards and input
// methods edit in place: a keyboard composes a word in it, corrects a word it
// committed, takes a correction back. What counts is the field's text after
// each change, not the events that report it (their data is partial, and
// differs by keyboard and browser). The widget's own handling of these events
// assumes that text is only ever added at the field's end, and is kept out.
//
// It tells `changed(text)` the field's text after each change, a word being
// composed included, and `endLine()` a keyboard's Enter.

import { Addon, listen } from './addon.js';

const lineBreaks = new Set(['insertLineBreak', 'insertParagraph']);

export class TypingField extends Addon {
    #report;
    #terminal = null;
    #composing = false;
    #keyTaken = false;
    #value = ''; // the field's text as last held
    #holding = false;

    constructor({ changed, endLine }) {
        super();
        this.#report = { changed, endLine };
    }

    activate(terminal) {
        this.#terminal = terminal;
        const field = terminal.textarea;
        if (field === undefined) {
            return; // a terminal not open on a page, as in Node.js, has no field
        }
        // One line, as the widget's style sheet keeps it (`nowrap`), but with
        // its spaces kept as put in: under `nowrap`, WebKit's editing writes a
        // space it puts in at the end (a suggestion's, dictation's) as U+00A0.
        field.style.whiteSpace = 'pre';
        // On the widget's element, in the capture phase: before the widget's
        // own listeners on the field.
        const before = (type, listener) =>
            listen(terminal.element, type, event => event.target === field && listener(event), {
                capture: true,
            });
        // A key the widget took as text changes the line, and the line the
        // field: the field is left as it is, whatever the browser would do.
        const keepKeyOut = event => this.#keyTaken && event.preventDefault();
        this.register(
            before('keydown', event => {
                this.#keyTaken = false;
                // A keyboard's key that changes the field, not a key of its own.
                if (event.keyCode === 229 || event.isComposing) {
                    event.stopPropagation();
                } else if (this.#composing) {
                    // Another key ends the word being composed, as it stands,
                    // before the widget takes the key.
                    this.#composing = false;
                    this.#changed();
                }
            }),
            before('compositionstart', event => {
                event.stopPropagation();
                this.#composing = true;
            }),
            before('compositionupdate', event => event.stopPropagation()),
            before('compositionend', event => {
                event.stopPropagation();
                this.#composing = false;
                this.#changed();
            }),
            before('input', event => {
                event.stopPropagation();
                this.#changed();
            }),
            before('beforeinput', event => {
                if (lineBreaks.has(event.inputType)) {
                    event.preventDefault();
                    this.#report.endLine();
                }
            }),
            terminal.onData(() => {
                this.#keyTaken = true;
            }),
            listen(field, 'keydown', keepKeyOut),
            listen(field, 'keypress', keepKeyOut),
            // The widget empties the field when it loses the focus.
            listen(field, 'focus', () => this.hold(this.#value)),
            { dispose: () => field.style.removeProperty('white-space') },
        );
    }

    // The field holds `text`, the caret at its end; after a composition, if
    // one is going on. Done once the widget is done with the field (it
    // empties it after a paste).
    hold(text) {
        this.#value = text;
        if (this.#holding) {
            return;
        }
        this.#holding = true;
        queueMicrotask(() => {
            this.#holding = false;
            const field = this.#terminal.textarea;
            if (this.#composing || !field) {
                return;
            }
            if (field.value !== this.#value) {
                field.value = this.#value;
            }
            const end = field.value.length;
            if (field.selectionStart !== end || field.selectionEnd !== end) {
                field.setSelectionRange(end, end);
            }
        });
    }

    #changed() {
        this.#value = this.#terminal.textarea.value;
        this.#report.changed(this.#value);
    }
}
