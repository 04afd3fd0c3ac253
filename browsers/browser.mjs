// What the browser tests and the page's benchmark share: the built page
// served on localhost, Debian's Chromium started headless, and the terminal
// widget's screen read back from its buffer.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { createSiteServer } from '../web/server/serve.mjs';

const repository = fileURLToPath(new URL('../', import.meta.url));

// The folder the wasm preset builds.
export const site = process.env.SQUAWKORAMA_SITE ?? join(repository, 'build/wasm/site');

// What the program writes, byte for byte, as strings of Latin-1 characters.
const golden = name => readFile(join(repository, 'test/golden', name), 'latin1');
export const OPENING = await golden('opening-screen.txt');
export const CLEAR = '\x1b[H\x1b[2J';
export const TITLE = await golden('title-screen.txt');
export const LEAD = '   THE PARROT SAYS: ';
export const SQUAWK = ' BWAAAAAAAAAAK';
export const echo = said => `\n\n${LEAD}${said}\n${LEAD}${said}\n${LEAD}${said}${SQUAWK}`;

// The rows of each screen as the widget shows them, down to the last written.
export const OPENING_ROWS = OPENING.split('\n').slice(0, -1);
export const TITLE_ROWS = TITLE.split('\n');
export const PROMPT_END = { x: TITLE_ROWS.at(-1).length, y: TITLE_ROWS.length - 1 };
export const PAUSE_MS = 1200;

// The built page served on a free port of localhost, as web/server/serve.mjs serves it.
export async function serve(root = site) {
    const server = await createSiteServer(root);
    await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise(resolve => server.close(resolve)),
    };
}

// Waits until `predicate(...args)`, run in the page, is true. Puppeteer's
// waitForFunction polls with a function that Firefox ESR 140 compiles with
// Function(), which the page's Content-Security-Policy blocks; an evaluate
// is not blocked. A predicate that throws, as before the page has loaded,
// is not true yet.
export async function waitInPage(page, predicate, ...args) {
    const deadline = Date.now() + 30000;
    while (!(await page.evaluate(predicate, ...args).catch(() => false))) {
        if (Date.now() > deadline) {
            throw new Error(`timed out waiting for ${predicate}`);
        }
        await sleep(20);
    }
}

// The browsers the page is tested in, Debian's own: both unless named in
// SQUAWKORAMA_BROWSERS (separated by commas).
export const BROWSERS = (process.env.SQUAWKORAMA_BROWSERS ?? 'chromium,firefox').split(',');

// Debian's Chromium or Firefox ESR, headless, as root, on a machine without a
// network beyond localhost. Firefox is driven over WebDriver BiDi.
export async function launch(name = 'chromium') {
    const profile = await mkdtemp(join(tmpdir(), `squawkorama-${name}-`));
    const options =
        name === 'firefox'
            ? {
                  browser: 'firefox',
                  protocol: 'webDriverBiDi',
                  executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
                  extraPrefsFirefox: {
                      // No updates, reports or suggestions fetched from the network.
                      'app.update.enabled': false,
                      'browser.search.update': false,
                      'datareporting.policy.dataSubmissionEnabled': false,
                      'network.captive-portal-service.enabled': false,
                      'network.connectivity-service.enabled': false,
                  },
              }
            : {
                  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
                  args: [
                      '--no-sandbox',
                      '--disable-gpu',
                      '--disable-quic',
                      '--no-first-run',
                      '--disable-background-networking',
                      '--disable-component-update',
                      '--disable-sync',
                      // The browser's own address bar popup, a page in a renderer of
                      // its own, is loaded for every new window, so for every load of
                      // the benchmark, and took the two cores from the page under test
                      // for half a second. A user's browser has it loaded long before
                      // a link is followed.
                      '--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup',
                  ],
              };
    const browser = await puppeteer.launch({ headless: true, userDataDir: profile, ...options });
    return {
        browser,
        close: async () => {
            await browser.close();
            await rm(profile, { recursive: true, force: true });
        },
    };
}

// Run in the page: the screen's rows down to the last with anything on it,
// each up to its last cell written, blanks included, as tmux's capture-pane
// -N shows a row; erased and untouched cells are empty.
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

// Installed before the page's own script runs, given `screenRows` as `rowsOf`: records
// the keys the widget passed on, everything written to it (the program's bytes
// apart from the page's echo), and every screen shown, each with the times it
// was parsed and drawn (in milliseconds since the navigation began); and gives
// a way to read the current screen.
function recordTerminal(rowsOf) {
    const snapshot = terminal => {
        const buffer = terminal.buffer.active;
        const rows = rowsOf(terminal);
        // Rows joined where the widget wrapped a line too long for one.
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
        return { rows, lines, cursor: { x: buffer.cursorX, y: buffer.cursorY } };
    };
    // The plain text the page shows until its widget has loaded, as it changed.
    window.earlyViews = [];
    // Timed as the page adds to it, while the program writes: an observer of
    // the page's changes would be told only once the program had paused.
    const append = Element.prototype.append;
    Element.prototype.append = function (...nodes) {
        append.apply(this, nodes);
        if (
            this.matches('#terminal > pre') &&
            this.textContent !== window.earlyViews.at(-1)?.text
        ) {
            const shown = { time: performance.now(), text: this.textContent };
            window.earlyViews.push(shown);
            requestAnimationFrame(() => {
                shown.painted = performance.now();
            });
        }
    };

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

// Holds the program's pause on `page` until `window.endPause()`: until then a
// timer of the pause's length waits, and then fires at once. For what is done
// during the pause, which on a busy machine may be over before the widget has
// come or the keys are typed.
export function holdPause(page) {
    return page.evaluateOnNewDocument(pauseMs => {
        const setTimeout = window.setTimeout;
        let held = [];
        window.setTimeout = (callback, delay, ...rest) =>
            held !== null && delay === pauseMs
                ? held.push(() => setTimeout(callback, 0, ...rest))
                : setTimeout(callback, delay, ...rest);
        // Returns how many pauses were held.
        window.endPause = () => {
            const ending = held ?? [];
            held = null;
            ending.forEach(fire => fire());
            return ending.length;
        };
    }, PAUSE_MS);
}

// Installed before the page's own script runs: records every breach of the
// page's Content-Security-Policy that the browser reports to the page.
function recordPolicyViolations() {
    window.policyViolations = [];
    document.addEventListener('securitypolicyviolation', event => {
        window.policyViolations.push(
            `${event.effectiveDirective} blocked ${event.blockedURI || 'inline'}`,
        );
    });
}

// One run of the parrot on its own page.
export class ParrotPage {
    // `browser` may be a browser context; `prepare` sees the page before it loads.
    static async open(browser, url, prepare = async () => {}) {
        const page = await browser.newPage();
        await page.evaluateOnNewDocument(`(${recordTerminal})(${screenRows});`);
        await page.evaluateOnNewDocument(recordPolicyViolations);
        await prepare(page);
        const errors = [];
        page.on('pageerror', error => errors.push(error));
        // The browser also says so on the console, for what the page is not told.
        page.on('console', message => {
            if (/Content.Security.Policy/iu.test(message.text())) {
                errors.push(new Error(message.text()));
            }
        });
        await page.goto(url);
        return new ParrotPage(page, errors);
    }

    constructor(page, errors) {
        this.page = page;
        this.errors = errors;
    }

    screen() {
        return this.page.evaluate(() => window.currentScreen());
    }

    // Every screen shown so far, oldest first, each with the time it came.
    screens() {
        return this.page.evaluate(() => window.screens);
    }

    // The plain text shown before the widget had loaded, each with the time it came.
    earlyViews() {
        return this.page.evaluate(() => window.earlyViews);
    }

    // When the whole picture was first shown, as plain text or on the widget:
    // the time it came and the time of the frame that drew it.
    pictureShown() {
        return this.page.evaluate(
            async (text, rows) => {
                for (;;) {
                    const [first] = [
                        window.earlyViews.find(view => view.text === text),
                        window.screens.find(screen => JSON.stringify(screen.rows) === rows),
                    ]
                        .filter(shown => shown !== undefined)
                        .sort((a, b) => a.time - b.time);
                    if (first?.painted !== undefined) {
                        return { time: first.time, painted: first.painted };
                    }
                    await new Promise(resolve => setTimeout(resolve, 20));
                }
            },
            OPENING,
            JSON.stringify(OPENING_ROWS),
        );
    }

    // Every write to the widget so far, oldest first.
    writes() {
        return this.page.evaluate(() => window.writes);
    }

    // The bytes the program has written, as a string of Latin-1 characters.
    async output() {
        return (await this.writes())
            .filter(write => write.byProgram)
            .map(write => write.text)
            .join('');
    }

    async waitForScreen(rows, timeout = 10000) {
        const expected = JSON.stringify(rows);
        const deadline = Date.now() + timeout;
        for (;;) {
            const screen = await this.screen();
            if (JSON.stringify(screen.rows) === expected) {
                return;
            }
            if (Date.now() > deadline) {
                const keys = await this.page.evaluate(() => window.keys);
                throw new Error(
                    `timed out; keys received: ${JSON.stringify(keys)}; the screen shows:\n${screen.rows.join('\n')}`,
                );
            }
            await sleep(10);
        }
    }

    async waitForEnd(timeout = 10000) {
        await this.page.waitForSelector('#again:not([hidden])', { timeout });
    }

    // A whole run: `phrase` taught at the prompt, then the Enter that ends the
    // run. Resolves with all the program wrote.
    async playWholeRun(phrase) {
        await this.waitForScreen(TITLE_ROWS);
        await this.type(phrase);
        await this.press('Enter');
        await this.press('Enter');
        await this.waitForEnd();
        return this.output();
    }

    async hasEnded() {
        return this.page.$eval('#again', button => !button.hidden);
    }

    // Keys go to the terminal once it has the focus, as a user's would: its
    // box until the widget comes into view, then the widget.
    async type(text) {
        await waitInPage(this.page, () => document.activeElement.closest('#terminal') !== null);
        await this.page.keyboard.type(text);
    }

    // One key, or one held with others: 'Enter', 'Control+C'.
    async press(keys) {
        const [key, ...held] = keys.split('+').reverse();
        for (const modifier of held) {
            await this.page.keyboard.down(modifier);
        }
        await this.page.keyboard.press(key);
        for (const modifier of held) {
            await this.page.keyboard.up(modifier);
        }
    }

    // Pasted as a browser pastes from the clipboard into the widget.
    // Firefox makes the event without the data: the widget is then handed the
    // text as its own paste handler would hand it on.
    paste(text) {
        return this.page.evaluate(pasted => {
            const clipboardData = new DataTransfer();
            clipboardData.setData('text/plain', pasted);
            const paste = new ClipboardEvent('paste', {
                clipboardData,
                bubbles: true,
                cancelable: true,
            });
            if (paste.clipboardData?.getData('text/plain') === pasted) {
                window.terminal.textarea.dispatchEvent(paste);
            } else {
                window.terminal.paste(pasted);
            }
        }, text);
    }

    // Closes the page, its breaches of the security policy added to its errors.
    async close() {
        const violations = await this.page.evaluate(() => window.policyViolations).catch(() => []);
        this.errors.push(
            ...violations.map(violation => new Error(`Content-Security-Policy: ${violation}`)),
        );
        await this.page.close();
    }
}
