// Makes the page's terminal widget in its box, with the parts that stay on it
// from run to run: the Unicode widths, the keyboard, the fitting and the
// reading order of right-to-left text.

import { FONT_FAMILY, FitToWidth, fitting } from './addons/fit.js';
import { SchemeColours, schemeTheme } from './addons/colours.js';
import { Keyboard } from './addons/keyboard.js';
import { ReadingOrder } from './addons/reading_order.js';
import { TextSpacing } from './addons/text_spacing.js';
import { UnicodeWidths } from './addons/widths.js';
import { nextFrame, nextTurn } from './turns.js';
import { Terminal } from './xterm.mjs';

// The widget's style sheet comes with the widget, so that the page's first
// paint does not wait for it.
function loadStyleSheet(href) {
    const link = Object.assign(document.createElement('link'), { rel: 'stylesheet', href });
    return new Promise((resolve, reject) => {
        link.addEventListener('load', resolve);
        link.addEventListener('error', () => reject(new Error(`${href} did not load`)));
        document.head.append(link);
    });
}

// Starting the widget takes the main thread a while: it goes in pieces, each
// a task of its own, the browser's turn between them. The terminal is made at
// its fitted size, not fitted once open.
export async function openWidget(box) {
    await loadStyleSheet('xterm.css');
    const { columns, ...sized } = fitting(box);
    await nextTurn();
    const terminal = new Terminal({
        cols: columns,
        rows: 24,
        convertEol: true, // the program ends its lines with a bare newline
        fontFamily: FONT_FAMILY,
        ...sized,
        theme: schemeTheme(box),
        scrollback: 1000,
        allowProposedApi: true, // for the Unicode widths, shared with the line editor
        // Its support for assistive technology comes on at the first read
        // (announcer.js).
    });
    terminal.loadAddon(new UnicodeWidths());
    await nextTurn();
    // The widget measures a character in the canvas's default font before
    // its own; a font's first use is slow, and is done here, a piece before.
    new OffscreenCanvas(1, 1).getContext('2d').measureText('W');
    await nextTurn();
    // Out of view until a run needs it (stand_in.js): xterm.js draws nothing
    // there once its intersection observer has reported it out of view, in a
    // task after the next frame; the second frame is after that task.
    terminal.open(box);
    terminal.element.classList.add('kept-back');
    terminal.loadAddon(new Keyboard());
    terminal.loadAddon(new ReadingOrder());
    const fit = new FitToWidth();
    terminal.loadAddon(fit);
    terminal.loadAddon(new TextSpacing(fit));
    terminal.loadAddon(new SchemeColours(box));
    window.terminal = terminal; // for the browser tests and the developer console
    await nextFrame();
    await nextFrame();
    return { terminal, fit };
}
