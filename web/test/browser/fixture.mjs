// What each browser test file sets up: the built page served, and each
// browser started once, in which a test opens the parrot on a page of its
// own, closed after it with no error on it.
import assert from 'node:assert/strict';
import { after, before, describe } from 'node:test';
import { BROWSERS, ParrotPage, launch, serve } from '@squawkorama/browsers/browser.mjs';

// `tests(browser)` in a describe of each browser's name, of `only` those
// among the browsers tested.
export function inEachBrowser(tests, { only = BROWSERS } = {}) {
    for (const name of BROWSERS.filter(browser => only.includes(browser))) {
        describe(name, () => {
            const browser = new BrowserFixture(name);
            before(() => browser.start());
            after(() => browser.stop());
            tests(browser);
        });
    }
}

class BrowserFixture {
    #server = null;
    #browser = null;

    constructor(name) {
        this.name = name;
    }

    async start() {
        this.#server = await serve();
        this.#browser = await launch(this.name);
    }

    async stop() {
        await this.#browser?.close();
        await this.#server?.close();
    }

    get url() {
        return this.#server.url;
    }

    get puppeteer() {
        return this.#browser.browser;
    }

    // The parrot on a new page; `prepare` sees the page before it loads.
    async openParrot(t, prepare) {
        const parrot = await ParrotPage.open(this.puppeteer, this.url, prepare);
        t.after(async () => {
            await parrot.close();
            assert.deepEqual(parrot.errors, [], 'errors on the page');
        });
        return parrot;
    }
}
