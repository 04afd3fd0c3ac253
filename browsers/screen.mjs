// What the terminal widget's screen shows, read from its buffer. Each
// function stands alone, so that it can be run in the page as it is (passed
// to a driver's evaluate) as well as in Node.js on the widget's own emulator.

// The screen's rows down to the last with anything on it, each up to its last
// cell written, blanks included, as tmux's capture-pane -N shows a row;
// erased and untouched cells are empty.
export function screenRows(terminal = window.terminal) {
    const buffer = terminal?.buffer?.active;
    if (buffer === undefined) {
        return [];
    }
    const rows = [];
    for (let y = 0; y < terminal.rows; y++) {
        const line = buffer.getLine(buffer.viewportY + y);
        let end = 0;
        for (let x = 0; x < terminal.cols; x++) {
            if (line.getCell(x).getChars() !== '') {
                end = x + 1;
            }
        }
        rows.push(line.translateToString(false, 0, end));
    }
    while (rows.length > 0 && rows.at(-1) === '') {
        rows.pop();
    }
    return rows;
}

// Where the cursor is on the screen.
export function cursorOf(terminal = window.terminal) {
    const buffer = terminal.buffer.active;
    return { x: buffer.cursorX, y: buffer.cursorY };
}

// The whole buffer's lines, rows joined where the widget wrapped a line too
// long for one.
export function screenLines(terminal = window.terminal) {
    const buffer = terminal.buffer.active;
    const lines = [];
    for (let y = 0; y < buffer.length; y++) {
        const line = buffer.getLine(y);
        const text = line.translateToString(true);
        if (line.isWrapped && lines.length > 0) {
            lines[lines.length - 1] += text;
        } else {
            lines.push(text);
        }
    }
    return lines;
}
