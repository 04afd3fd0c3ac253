// The keyboard on the terminal widget, as on the rest of the page: Tab and
// Shift-Tab move the focus, Ctrl-C copies a selection, and text put in
// without a key pressed reaches the line.

export class Keyboard {
    #listening = new AbortController();

    activate(terminal) {
        // The line takes no tabs. Ctrl-C interrupts when nothing is selected.
        terminal.attachCustomKeyEventHandler(event => {
            const copying =
                event.ctrlKey && !event.altKey && event.key.toLowerCase() === 'c' && terminal.hasSelection();
            return event.key !== 'Tab' && !copying;
        });

        // With the screen reader's support on, the widget leaves out text put
        // in without a key pressed, as an emoji picker puts it in.
        const { signal } = this.#listening;
        let keyDown = false;
        terminal.textarea.addEventListener('keydown', () => (keyDown = true), { signal });
        terminal.textarea.addEventListener('keyup', () => (keyDown = false), { signal });
        terminal.textarea.addEventListener(
            'input',
            event => {
                const leftOut = terminal.options.screenReaderMode && !keyDown;
                if (event.inputType === 'insertText' && event.data && !event.isComposing && leftOut) {
                    terminal.input(event.data, false);
                }
            },
            { signal },
        );
    }

    dispose() {
        this.#listening.abort();
    }
}
