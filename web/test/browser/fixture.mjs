// What each browser test file sets up: the built page served, and each
// engine started once, in which a test opens the parrot on a page of its
// own, closed after it with no error on it. And what an engine cannot show,
// in one table: a behaviour is run in every engine but those it names.
import assert from 'node:assert/strict';
import { basename } from 'node:path';
import { after, before, describe, test as nodeTest } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
    ParrotPage,
    WebKit,
    holdPause,
    launch,
    pageWatchers,
    pauseHolder,
    serve,
    serveWithPrelude,
} from '@squawkorama/browsers/browser.mjs';
import { chromiumPrepare, firefoxPrefs } from './readers.mjs';

// Chromium and Firefox through puppeteer, WebKitGTK through its WebDriver:
// all unless SQUAWKORAMA_ENGINES names some (separated by commas).
export const ENGINES = (process.env.SQUAWKORAMA_ENGINES ?? 'chromium,firefox,webkit').split(',');

const CDP = "Chromium's DevTools protocol, which only Chromium speaks";
// WebKitGTK's pages are served with the scripts that puppeteer runs before
// the page's own (serveWithPrelude): only those the fixture knows.
const BEFORE_PAGE = "a script of the test's own run before the page's";

// What an engine cannot show: the behaviour file, and the tests in it whose
// names, or the title of whose reader's colours, match `tests` (all if
// none), not run in `engines`, and why. The same table is in docs/testing.md.
export const CANNOT_SHOW = [
    {
        file: 'loading.test.mjs',
        engines: ['firefox', 'webkit'],
        why: `the widget held back and the processor slowed through ${CDP}`,
    },
    {
        file: 'phone.test.mjs',
        engines: ['firefox', 'webkit'],
        why: `a phone's screen, touch and turns emulated through ${CDP}`,
    },
    {
        file: 'keys.test.mjs',
        tests: /^Tab and Shift-Tab/u,
        engines: ['webkit'],
        why: "a Tab that leaves the page takes WebKitWebDriver's keys to the MiniBrowser's own controls, and they do not come back",
    },
    {
        file: 'soft_keyboards.test.mjs',
        tests: /^input method/u,
        engines: ['firefox', 'webkit'],
        why: `input methods driven through ${CDP}`,
    },
    {
        file: 'accessibility.test.mjs',
        tests: /accessibility tree/u,
        engines: ['webkit'],
        why: "the accessibility tree read through puppeteer's snapshot; WebDriver has none",
    },
    {
        file: 'reading_order_look.test.mjs',
        tests: /^forced colours/u,
        engines: ['webkit'],
        why: 'WebKitGTK has no forced colours',
    },
    {
        file: 'reading_order_pixels.test.mjs',
        engines: ['webkit'],
        why: "WebKitGTK sets each glyph on a whole pixel, so a one-pixel stroke (Hebrew's ו) shades otherwise in a cell of its own than in running text, past the comparison's tolerance; reading_order.test.mjs checks its order there from the layout",
    },
];

// Whether `engine` can show test `name` of behaviour file `file`.
export function canShow(engine, file, name) {
    return !CANNOT_SHOW.some(
        cannot =>
            cannot.file === file &&
            cannot.engines.includes(engine) &&
            (cannot.tests?.test(name) ?? true),
    );
}

// `tests(engine, test)` in a describe of each engine's name. `test` is
// node:test's, for the tests of the file at `fileUrl` that the engine can
// show; the others are left out, as CANNOT_SHOW says. Given a reader's
// colours, `{ title, scheme, forcedColours }` (scheme 'light' or 'dark'),
// each engine is started with them, in a describe named by both, and left
// out where it cannot show `title`.
export function inEachEngine(fileUrl, tests, { title: coloursTitle, ...colours } = {}) {
    const file = basename(fileURLToPath(fileUrl));
    for (const name of ENGINES.filter(engine => canShow(engine, file, coloursTitle ?? ''))) {
        describe(coloursTitle === undefined ? name : `${name}: ${coloursTitle}`, () => {
            const engine = new EngineFixture(name, colours);
            before(() => engine.start());
            after(() => engine.stop());
            const test = (title, ...rest) =>
                canShow(name, file, title) ? nodeTest(title, ...rest) : undefined;
            tests(engine, test);
        });
    }
}

// The GTK theme that gives WebKitGTK a scheme.
const GTK_THEMES = { light: 'Adwaita', dark: 'Adwaita:dark' };

class EngineFixture {
    #server = null;
    // WebKitGTK's page served with what Chromium and Firefox are given before
    // the page loads: the watchers, and also the pause held.
    #holdingServer = null;
    #browser = null;
    #colours;

    constructor(name, colours) {
        this.name = name;
        this.#colours = colours;
    }

    async start() {
        const { scheme, forcedColours } = this.#colours;
        if (this.name === 'webkit') {
            assert.ok(!forcedColours, 'WebKitGTK has no forced colours');
            this.#server = await serveWithPrelude(pageWatchers);
            this.#holdingServer = await serveWithPrelude(pageWatchers + pauseHolder);
            this.#browser = await WebKit.launch({ gtkTheme: GTK_THEMES[scheme] });
        } else {
            this.#server = await serve();
            this.#browser = await launch(this.name, {
                firefoxPrefs: firefoxPrefs(this.#colours),
            });
        }
    }

    async stop() {
        await this.#browser?.close();
        await this.#server?.close();
        await this.#holdingServer?.close();
    }

    get url() {
        return this.#server.url;
    }

    // Chromium's or Firefox's puppeteer browser.
    get puppeteer() {
        return this.#browser.browser;
    }

    // The parrot on a new page; `prepare` sees the page before it loads, in
    // Chromium and Firefox; in WebKitGTK it may only be holdPause.
    async openParrot(t, prepare) {
        let parrot;
        if (this.name === 'webkit') {
            assert.ok(
                prepare === undefined || prepare === holdPause,
                `WebKitGTK cannot: ${BEFORE_PAGE}`,
            );
            const server = prepare === holdPause ? this.#holdingServer : this.#server;
            parrot = await ParrotPage.openInWebKit(this.#browser, server.url);
        } else if (this.name === 'chromium' && Object.keys(this.#colours).length > 0) {
            parrot = await ParrotPage.open(this.puppeteer, this.url, async page => {
                await chromiumPrepare(this.#colours)(page);
                await prepare?.(page);
            });
        } else {
            parrot = await ParrotPage.open(this.puppeteer, this.url, prepare);
        }
        t.after(async () => {
            await parrot.close();
            assert.deepEqual(parrot.errors, [], 'errors on the page');
        });
        return parrot;
    }
}
