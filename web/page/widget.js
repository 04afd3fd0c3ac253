// Makes the page's terminal widget in its box, with the parts that stay on it
// from run to run: the Unicode widths, the keyboard, the fitting and the
// reading order of right-to-left text; and gives the parts each run puts on it.

import { SchemeColours } from './addons/colours.js';
import { FONT_FAMILY, FitToWidth, ROWS, fitting } from './addons/fit.js';
import { Keyboard } from './addons/keyboard.js';
import { ReadingOrder } from './addons/reading_order.js';
import { TextSpacing } from './addons/text_spacing.js';
import { UnicodeWidths } from './addons/widths.js';
import { nextFrame, nextTurn } from './turns.js';
import { Terminal } from '@xterm/xterm';

// The parts each run puts on the widget, loaded with it.
export { Announcer } from './addons/announcer.js';
export { LineEditor } from './addons/line_editor.js';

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

// The room the page gives the terminal: the page's width but its own padding
// and the box's padding and border, at the reader's font size and the
// smallest the browser shows.
function roomFor(box) {
    const sides = element => {
        const style = getComputedStyle(element);
        return ['paddingLeft', 'paddingRight', 'borderLeftWidth', 'borderRightWidth']
            .map(side => parseFloat(style[side]))
            .reduce((sum, width) => sum + width);
    };
    return {
        width: document.documentElement.clientWidth - sides(document.body) - sides(box),
        rootSize: parseFloat(getComputedStyle(document.documentElement).fontSize),
        leastSize: leastFontSize(box),
    };
}

// The browser's smallest font size, as a reader may set it (Firefox's minimum
// font size), in pixels: the height of text asked for at 1 px, as the browser
// draws it, against that of text at 100 px.
function leastFontSize(box) {
    const height = size => {
        const probe = box.appendChild(document.createElement('span'));
        Object.assign(probe.style, { fontSize: `${size}px`, position: 'absolute' });
        probe.textContent = 'x';
        const { height: drawn } = probe.getBoundingClientRect();
        probe.remove();
        return drawn;
    };
    return (height(1) / height(100)) * 100;
}

// The widget's theme from the colours the page's style sheet gives the box
// for the reader's scheme.
function themeFor(box) {
    const style = getComputedStyle(box);
    const colour = name => style.getPropertyValue(`--terminal-${name}`).trim();
    return {
        background: colour('background'),
        foreground: colour('text'),
        cursor: colour('text'),
        cursorAccent: colour('background'),
        selectionBackground: colour('selection'),
    };
}

// Calls `changed` whenever a reader's own style may have come or gone: it
// comes as a style sheet or a style attribute.
function styleChanges(changed) {
    const observer = new MutationObserver(changed);
    observer.observe(document.head, { childList: true, subtree: true, characterData: true });
    observer.observe(document.body, { childList: true });
    for (const element of [document.documentElement, document.body]) {
        observer.observe(element, { attributes: true, attributeFilter: ['style', 'class'] });
    }
    return { dispose: () => observer.disconnect() };
}

// Starting the widget takes the main thread a while: it goes in pieces, each
// a task of its own, the browser's turn between them. The terminal is made at
// its fitted size, not fitted once open.
export async function openWidget(box) {
    await loadStyleSheet('xterm.css');
    const room = () => roomFor(box);
    const { columns, ...sized } = fitting(room());
    await nextTurn();
    const terminal = new Terminal({
        cols: columns,
        rows: ROWS,
        convertEol: true, // the program ends its lines with a bare newline
        fontFamily: FONT_FAMILY,
        ...sized,
        theme: themeFor(box),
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
    await nextTurn();
    terminal.loadAddon(new Keyboard());
    terminal.loadAddon(new ReadingOrder());
    const fit = new FitToWidth(room);
    terminal.loadAddon(fit);
    terminal.loadAddon(new TextSpacing(fit, styleChanges));
    terminal.loadAddon(new SchemeColours(() => themeFor(box)));
    window.terminal = terminal; // for the browser tests and the developer console
    await nextFrame();
    await nextFrame();
    return { terminal, fit };
}
