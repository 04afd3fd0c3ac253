// Makes the page's terminal widget in its box, with the parts that stay on it
// from run to run: the Unicode widths, the keyboard and the fitting.

import { FitToWidth } from './fit.js';
import { Keyboard } from './keyboard.js';
import { UnicodeWidths } from './widths.js';
import { Terminal } from './xterm.mjs';

const FULL_FONT_SIZE = 15;

export function openWidget(box) {
    const terminal = new Terminal({
        cols: 80,
        rows: 24,
        convertEol: true, // the program ends its lines with a bare newline
        fontFamily: 'monospace',
        fontSize: FULL_FONT_SIZE,
        scrollback: 1000,
        // The rows, and what is written as it comes, for assistive technology.
        screenReaderMode: true,
        allowProposedApi: true, // for the Unicode widths, shared with the line editor
    });
    terminal.loadAddon(new UnicodeWidths());
    terminal.open(box);
    terminal.textarea.setAttribute('aria-describedby', 'keys');
    terminal.loadAddon(new Keyboard());
    const fit = new FitToWidth(FULL_FONT_SIZE);
    terminal.loadAddon(fit);
    window.terminal = terminal; // for the browser tests and the developer console
    return { terminal, fit };
}
