// What the unit tests share: the terminal widget's own emulator, without a
// browser, with the page's width rules, and what its screen shows.
import xtermHeadless from '@xterm/headless';
import { screenRows as rowsOnScreen } from '@squawkorama/browsers/screen.mjs';
import { UnicodeWidths } from '../../page/addons/widths.js';

// A terminal of `columns` by `rows` with `written` on it.
export function emulator({ columns = 80, rows = 24, written = '' } = {}) {
    const terminal = new xtermHeadless.Terminal({ cols: columns, rows, allowProposedApi: true });
    terminal.loadAddon(new UnicodeWidths());
    terminal.write(written);
    return terminal;
}

// Resolves once all written so far is on the screen.
export const flush = terminal => new Promise(resolve => terminal.write('', resolve));

// Once all written is on the screen: the rows in view, down to the last with
// anything on it, as the browser tests read them.
export async function screenRows(terminal) {
    await flush(terminal);
    return rowsOnScreen(terminal);
}
