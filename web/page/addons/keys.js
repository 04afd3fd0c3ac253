// The keys of a terminal in line mode, each written once: the character the
// terminal widget sends for it, what it does to the line, and its name on the
// page (`Control+` for Ctrl held), by which the page takes it before the
// widget has come. Any other control character does nothing; other text is
// put in the line.
export const KEYS = [
    { character: '\r', key: 'Enter', does: 'end line' },
    { character: '\n', does: 'end line' },
    { character: '\x04', key: 'Control+d', does: 'end input' },
    { character: '\x03', key: 'Control+c', does: 'interrupt' },
    { character: '\x7f', key: 'Backspace', does: 'erase character' },
    { character: '\b', key: 'Control+h', does: 'erase character' },
    { character: '\x15', key: 'Control+u', does: 'erase line' },
    { character: '\x17', key: 'Control+w', does: 'erase word' },
];

// The name of the key `event` reports, as the table names it.
export function keyName({ ctrlKey, key }) {
    if (!ctrlKey) {
        return key;
    }
    return `Control+${key.length === 1 ? key.toLowerCase() : key}`;
}

// Ctrl-C copies when text is selected, where the terminal's text is shown (as
// plain text on the page, or on the widget, whose selection is its own), and
// else interrupts.
export const copies = (event, selected) =>
    selected && !event.altKey && keyName(event) === 'Control+c';
