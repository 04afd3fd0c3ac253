// Scripts installed in the page before its own runs, for the tests to watch
// it: what the terminal widget was given and showed, the breaches of the
// security policy, and the program's pause held until a test ends it.
import { cursorOf, screenLines, screenRows } from './screen.mjs';
import { PAUSE_MS } from './texts.mjs';

// Given the screen's readers: records the keys the widget passed on,
// everything written to it (the program's bytes apart from the page's echo),
// and every screen shown, each with the times it was parsed and drawn (in
// milliseconds since the navigation began); and gives a way to read the
// current screen.
function recordTerminal(read) {
    const snapshot = terminal => ({
        rows: read.screenRows(terminal),
        lines: read.screenLines(terminal),
        cursor: read.cursorOf(terminal),
    });
    // The plain text the page shows until its widget has loaded, as it changed,
    // from what the page came with.
    window.earlyViews = [];
    const record = text => {
        const shown = { time: performance.now(), text };
        window.earlyViews.push(shown);
        requestAnimationFrame(() => {
            shown.painted = performance.now();
        });
    };
    document.addEventListener('DOMContentLoaded', () => {
        const text = document.querySelector('#terminal > pre')?.textContent;
        if (text) {
            record(text);
        }
    });
    // Timed as the page adds to it, while the program writes: an observer of
    // the page's changes would be told only once the program had paused.
    const append = Element.prototype.append;
    Element.prototype.append = function (...nodes) {
        append.apply(this, nodes);
        if (
            this.matches('#terminal > pre') &&
            this.textContent !== window.earlyViews.at(-1)?.text
        ) {
            record(this.textContent);
        }
    };

    if (window.terminal !== undefined) {
        throw new Error('the terminal widget came before its recorder');
    }
    let widget;
    window.writes = [];
    window.screens = [];
    let parsed = async () => {};
    // Blank until the page has made its terminal. The widget parses what is
    // written in tasks of its own: the screen is read once all written so far
    // is parsed.
    window.currentScreen = async () => {
        await parsed();
        return widget ? snapshot(widget) : { rows: [], lines: [], cursor: null };
    };
    Object.defineProperty(window, 'terminal', {
        configurable: true,
        get: () => widget,
        set(terminal) {
            widget = terminal;
            window.keys = '';
            terminal.onData(keys => {
                window.keys += keys;
            });
            const write = terminal.write.bind(terminal);
            parsed = () => new Promise(resolve => write('', resolve));
            terminal.write = (data, callback) => {
                // The program's output comes as bytes, the page's echo as text.
                const byProgram = data instanceof Uint8Array;
                const text = byProgram ? String.fromCharCode(...data) : data;
                window.writes.push({ time: performance.now(), byProgram, text });
                write(data, callback);
            };
            terminal.onWriteParsed(() => {
                const shown = { time: performance.now(), ...snapshot(terminal) };
                window.screens.push(shown);
                // The widget draws in the next animation frame, just before this.
                requestAnimationFrame(() => {
                    shown.painted = performance.now();
                });
            });
        },
    });
}

export const terminalRecorder = `(${recordTerminal})({
    screenRows: ${screenRows},
    screenLines: ${screenLines},
    cursorOf: ${cursorOf},
});`;

// Records every breach of the page's Content-Security-Policy that the browser
// reports to the page.
export function recordPolicyViolations() {
    window.policyViolations = [];
    document.addEventListener('securitypolicyviolation', event => {
        window.policyViolations.push(
            `${event.effectiveDirective} blocked ${event.blockedURI || 'inline'}`,
        );
    });
}

// Both watchers, as one script's text.
export const pageWatchers = `${terminalRecorder}\n(${recordPolicyViolations})();\n`;

// Holds the program's pause until `window.endPause()`: until then a
// timer of the pause's length waits, and then fires at once. For what is done
// during the pause, which on a busy machine may be over before the widget has
// come or the keys are typed. `window.pausesHeld()` tells how many timers
// wait, the sign that the program is in its pause; `window.pauseEnded`
// resolves once a held timer has fired and the program has run on from it,
// up to its next pause or read.
function holdThePause(pauseMs) {
    const setTimeout = window.setTimeout;
    const { promise, resolve } = Promise.withResolvers();
    window.pauseEnded = promise;
    let held = [];
    const fire = (callback, rest) => () =>
        setTimeout(() => {
            try {
                callback(...rest);
            } finally {
                resolve();
            }
        }, 0);
    window.setTimeout = (callback, delay, ...rest) =>
        held !== null && delay === pauseMs
            ? held.push(fire(callback, rest))
            : setTimeout(callback, delay, ...rest);
    window.pausesHeld = () => held?.length ?? 0;
    // Returns how many pauses were held.
    window.endPause = () => {
        const ending = held ?? [];
        held = null;
        ending.forEach(fired => fired());
        return ending.length;
    };
}

// The pause holder as a script's text, and run before `page` loads.
export const pauseHolder = `(${holdThePause})(${PAUSE_MS});\n`;
export function holdPause(page) {
    return page.evaluateOnNewDocument(pauseHolder);
}
