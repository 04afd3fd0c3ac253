// Makes the page's terminal widget in its box, with the parts that stay on it
// from run to run: the Unicode widths, the keyboard and the fitting.

import { FONT_FAMILY, FitToWidth, fitting } from './fit.js';
import { Keyboard } from './keyboard.js';
import { UnicodeWidths } from './widths.js';
import { Terminal } from './xterm.mjs';

// The browser's turn, for keys, scrolling and drawing: the rest of an async
// function after an await would otherwise run on in the same task.
const nextTurn = () => globalThis.scheduler?.yield?.() ?? new Promise(resolve => setTimeout(resolve));

// Starting the widget takes the main thread a while: it goes in pieces, each
// a task of its own, the browser's turn between them. The terminal is made at
// its fitted size, not fitted once open.
export async function openWidget(box) {
    await nextTurn();
    const { columns, fontSize } = fitting(box);
    const terminal = new Terminal({
        cols: columns,
        rows: 24,
        convertEol: true, // the program ends its lines with a bare newline
        fontFamily: FONT_FAMILY,
        fontSize,
        scrollback: 1000,
        // The rows, and what is written as it comes, for assistive technology.
        screenReaderMode: true,
        allowProposedApi: true, // for the Unicode widths, shared with the line editor
    });
    terminal.loadAddon(new UnicodeWidths());
    await nextTurn();
    terminal.open(box);
    terminal.textarea.setAttribute('aria-describedby', 'keys');
    terminal.loadAddon(new Keyboard());
    const fit = new FitToWidth();
    terminal.loadAddon(fit);
    window.terminal = terminal; // for the browser tests and the developer console
    await nextTurn();
    return { terminal, fit };
}
