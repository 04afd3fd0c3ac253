// Tells a screen reader what the program asks when it waits for a line. The
// widget's own live region says what is written, but stops after a screenful
// (20 rows; the picture is more) until a key is pressed or the terminal loses
// the focus: only then are the lines just before the cursor, up to a blank
// one, said again in a live region of the page's.

const WIDGET_SAYS_ROWS = 20;

export class Announcer {
    #terminal = null;
    #region;
    #rowsSinceKey = 0;
    #listening = [];

    constructor(region) {
        this.#region = region;
    }

    activate(terminal) {
        this.#terminal = terminal;
        this.#region.textContent = '';
        const heard = new AbortController();
        terminal.textarea.addEventListener('blur', () => (this.#rowsSinceKey = 0), { signal: heard.signal });
        this.#listening = [
            terminal.onLineFeed(() => (this.#rowsSinceKey += 1)),
            terminal.onKey(() => (this.#rowsSinceKey = 0)),
            { dispose: () => heard.abort() },
        ];
    }

    dispose() {
        this.#listening.forEach(listener => listener.dispose());
    }

    // Once all written so far is on the screen.
    sayWhatIsAsked() {
        this.#terminal.write('', () => {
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
