// Tells a screen reader what the program asks when it waits for a line: the
// widget's own live region stops after a screenful (the picture) until a key
// is pressed, so the lines just before the cursor, up to a blank one, are
// said again in a live region of the page's.

export class Announcer {
    #terminal = null;
    #region;

    constructor(region) {
        this.#region = region;
    }

    activate(terminal) {
        this.#terminal = terminal;
        this.#region.textContent = '';
    }

    dispose() {}

    // Once all written so far is on the screen.
    sayWhatIsAsked() {
        this.#terminal.write('', () => {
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
