// One run of the parrot on its own page, in any engine: Chromium and Firefox
// through puppeteer, WebKitGTK through its WebDriver (webkit.mjs). What it
// showed and wrote, the keys typed and pressed, scripts run in the page, and
// the waits for what should come. `page` is the engine's own page, for what
// only that engine can do.
import { recordPolicyViolations, terminalRecorder } from './recorder.mjs';
import { OPENING, OPENING_ROWS, TITLE_ROWS } from './texts.mjs';
import { DEADLINE_MS, waitForRows, waitInPage } from './waiting.mjs';

// Puppeteer's keyboard, as the tests press keys: 'Enter', 'Control+C'.
const puppeteerKeys = page => ({
    type: text => page.keyboard.type(text),
    async press(keys) {
        const [key, ...held] = keys.split('+').reverse();
        for (const modifier of held) {
            await page.keyboard.down(modifier);
        }
        await page.keyboard.press(key);
        for (const modifier of held) {
            await page.keyboard.up(modifier);
        }
    },
});

export class ParrotPage {
    #keys;

    // Chromium or Firefox: `browser` a puppeteer browser or browser context;
    // `prepare` sees the page before it loads.
    static async open(browser, url, prepare = async () => {}) {
        const page = await browser.newPage();
        await page.evaluateOnNewDocument(terminalRecorder);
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
        return new ParrotPage(page, errors, puppeteerKeys(page));
    }

    // WebKitGTK, whose driver runs no script before the page's own: the
    // page served with the watchers as its prelude (serveWithPrelude and
    // pageWatchers).
    static async openInWebKit(webkit, url) {
        const page = await webkit.newPage();
        try {
            await page.goto(url);
            if (!(await page.evaluate(() => Array.isArray(window.writes)))) {
                throw new Error(`${url} is served without the watchers as its prelude`);
            }
        } catch (error) {
            await page.close();
            throw error;
        }
        return new ParrotPage(page, [], page);
    }

    constructor(page, errors, keys) {
        this.page = page;
        this.errors = errors;
        this.#keys = keys;
    }

    // `script(...args)` run in the page.
    evaluate(script, ...args) {
        return this.page.evaluate(script, ...args);
    }

    click(selector) {
        return this.page.click(selector);
    }

    setViewport(viewport) {
        return this.page.setViewport(viewport);
    }

    // The page as shown, a PNG.
    screenshot() {
        return this.page.screenshot();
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
        return waitInPage(
            this.page,
            (text, rows) => {
                const [first] = [
                    window.earlyViews.find(view => view.text === text),
                    window.screens.find(screen => JSON.stringify(screen.rows) === rows),
                ]
                    .filter(shown => shown !== undefined)
                    .sort((a, b) => a.time - b.time);
                return first?.painted === undefined
                    ? null
                    : { time: first.time, painted: first.painted };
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

    async waitForScreen(rows, timeout = DEADLINE_MS) {
        await waitForRows(async () => (await this.screen()).rows, rows, {
            timeout,
            context: async () =>
                `keys received: ${JSON.stringify(await this.evaluate(() => window.keys))}`,
        });
    }

    // Until a screen shown since `since` (the page's performance.now()) showed
    // `rows`: for a screen that may have passed before it is looked at, such
    // as the picture, whose pause on a busy machine may end first.
    async waitForShown(rows, since) {
        await waitInPage(
            this.page,
            (wanted, after) =>
                window.screens.some(
                    screen => screen.time >= after && JSON.stringify(screen.rows) === wanted,
                ),
            JSON.stringify(rows),
            since,
        );
    }

    async waitForEnd() {
        await waitInPage(this.page, () => !document.getElementById('again').hidden);
    }

    // Until the run has asked for its `count`th line: it waits in that read,
    // and has written all it writes before it.
    async waitForLinesAsked(count) {
        await waitInPage(
            this.page,
            asked => document.getElementById('terminal').dataset.linesAsked === `${asked}`,
            count,
        );
    }

    // Until the program is in its pause, held by holdPause().
    async waitForPauseHeld() {
        await waitInPage(this.page, () => window.pausesHeld() > 0);
    }

    // Until the browser has drawn two more frames: the widget draws what it
    // has parsed in the next frame, if it is in view.
    framesDrawn() {
        return this.page.evaluate(
            () =>
                new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))),
        );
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

    hasEnded() {
        return this.evaluate(() => !document.getElementById('again').hidden);
    }

    // Keys go to the terminal once it has the focus, as a user's would: its
    // box until the widget comes into view, then the widget.
    async type(text) {
        await waitInPage(this.page, () => document.activeElement.closest('#terminal') !== null);
        await this.#keys.type(text);
    }

    // One key, or one held with others: 'Enter', 'Control+C'.
    press(keys) {
        return this.#keys.press(keys);
    }

    // Pasted as a browser pastes from the clipboard into the widget.
    // Firefox makes the event without the data: the widget is then handed the
    // text as its own paste handler would hand it on.
    paste(text) {
        return this.evaluate(pasted => {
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

    // Closes the page, its breaches of the security policy added to its
    // errors; a page that cannot tell them is an error too.
    async close() {
        try {
            const violations = await this.page.evaluate(() => window.policyViolations);
            this.errors.push(
                ...violations.map(violation => new Error(`Content-Security-Policy: ${violation}`)),
            );
        } catch (error) {
            this.errors.push(
                new Error(`the page's Content-Security-Policy breaches unread: ${error.message}`),
            );
        }
        await this.page.close();
    }
}
