// The page as readers with other needs see it, measured on screenshots and
// the page's layout: the light and dark schemes, forced colours, the
// text-spacing style applied mid-run, a larger default or minimum font size,
// Thai's tall letters, and "Run again" on a phone.
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';
import {
    ParrotPage,
    TITLE_ROWS,
    launch,
    serve,
    waitInPage,
} from '@squawkorama/browsers/browser.mjs';

// WCAG's text-spacing bookmarklet's style.
const TEXT_SPACING =
    '* { line-height: 1.5 !important; letter-spacing: 0.12em !important; word-spacing: 0.16em !important; }';
const LONG = 'the quick brown fox jumps over the lazy dog again and again';

const luminance = ([r, g, b]) => {
    const linear = c => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
};
const contrast = (a, b) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
};

// The screenshot's pixel at CSS pixel (x, y), and the highest contrast to
// `against` in a rectangle.
async function shoot(page) {
    const png = PNG.sync.read(Buffer.from(await page.screenshot()));
    const scale = png.width / (await page.evaluate(() => window.innerWidth));
    const pixel = (x, y) => {
        const at = (Math.round(y * scale) * png.width + Math.round(x * scale)) * 4;
        return [png.data[at], png.data[at + 1], png.data[at + 2]];
    };
    const most = ({ left, top, width, height }, against) => {
        let best = 1;
        for (let y = top; y < top + height; y += 0.5) {
            for (let x = left; x < left + width; x += 0.5) {
                best = Math.max(best, contrast(pixel(x, y), against));
            }
        }
        return best;
    };
    return { pixel, most };
}

// Run in the page: where things are.
function layout() {
    const rect = element => {
        const { left, top, width, height } = element.getBoundingClientRect();
        return { left, top, width, height };
    };
    const terminal = document.getElementById('terminal');
    const screen = window.terminal.element.querySelector('.xterm-screen');
    const cursor = terminal.querySelector('.xterm-cursor');
    const rows = [...window.terminal.element.querySelectorAll('.xterm-rows > div')].map(row => {
        const range = document.createRange();
        range.selectNodeContents(row);
        return { ...rect(row), ink: row.textContent.trim() === '' ? null : rect(range) };
    });
    return {
        box: rect(terminal),
        screen: rect(screen),
        cursor: cursor && rect(cursor),
        rows,
        heading: rect(document.querySelector('h1')),
        scrolls: document.documentElement.scrollWidth > document.documentElement.clientWidth,
        fontSize: window.terminal.options.fontSize,
    };
}

let server;
before(async () => {
    server = await serve();
});
after(async () => {
    await server?.close();
});

async function openAt(t, browser, prepare = async () => {}) {
    const parrot = await ParrotPage.open(browser, server.url, prepare);
    t.after(() => parrot.close());
    await parrot.waitForScreen(TITLE_ROWS);
    await waitInPage(parrot.page, () => document.querySelector('#terminal > pre') === null);
    return parrot;
}

// Media features emulated in Chromium, as the page loads.
async function emulate(page, features) {
    const session = await page.createCDPSession();
    await session.send('Emulation.setEmulatedMedia', { features });
}

// Firefox with preferences of a reader's, on a profile of its own.
async function firefoxWith(prefs) {
    const profile = await mkdtemp(join(tmpdir(), 'squawkorama-firefox-'));
    const browser = await puppeteer.launch({
        browser: 'firefox',
        protocol: 'webDriverBiDi',
        headless: true,
        userDataDir: profile,
        executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
        extraPrefsFirefox: prefs,
    });
    return {
        browser,
        close: async () => {
            await browser.close();
            await rm(profile, { recursive: true, force: true });
        },
    };
}

// The cursor and the terminal's edge stand out, focused and not, and the
// focus ring: each 3:1 or more against what is beside it.
async function checkHighContrast(parrot, label) {
    const { page } = parrot;
    await page.evaluate(() => window.terminal.focus());
    let { box, cursor } = await page.evaluate(layout);
    let shot = await shoot(page);
    const beside = shot.pixel(cursor.left + cursor.width * 1.5, cursor.top + 2);
    const inside = {
        left: cursor.left + 1,
        top: cursor.top + 1,
        width: 2,
        height: cursor.height - 2,
    };
    assert.ok(shot.most(inside, beside) >= 3, `${label}: the focused cursor`);
    const page_ = shot.pixel(box.left - 8, box.top + box.height / 2);
    const edge = { left: box.left, top: box.top + 10, width: 1, height: 20 };
    assert.ok(shot.most(edge, page_) >= 3, `${label}: the terminal's edge`);
    const ring = { left: box.left - 4, top: box.top + 10, width: 2, height: 20 };
    assert.ok(shot.most(ring, page_) >= 3, `${label}: the terminal's focus ring`);
    await page.evaluate(() => window.terminal.blur());
    await waitInPage(page, () => document.querySelector('.xterm-cursor-outline') !== null);
    ({ cursor } = await page.evaluate(layout));
    shot = await shoot(page);
    const outline = {
        left: cursor.left,
        top: cursor.top + 2,
        width: 1.5,
        height: cursor.height - 4,
    };
    assert.ok(shot.most(outline, beside) >= 3, `${label}: the cursor without the focus`);
}

describe('chromium', () => {
    let browser;
    before(async () => {
        browser = await launch('chromium');
    });
    after(async () => {
        await browser?.close();
    });

    for (const scheme of ['light', 'dark']) {
        test(`the ${scheme} scheme: page and terminal in it from the first paint, text at 7:1`, async t => {
            const parrot = await ParrotPage.open(browser.browser, server.url, async page => {
                await page.setViewport({ width: 1000, height: 800 });
                await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
            });
            t.after(() => parrot.close());
            const { page } = parrot;
            // The plain text first shown, then the widget, in the scheme.
            await waitInPage(
                page,
                () => document.querySelector('#terminal > pre').textContent !== '',
            );
            const background = () =>
                getComputedStyle(document.querySelector('#terminal > pre')).backgroundColor;
            const early = await page.evaluate(background);
            await parrot.waitForScreen(TITLE_ROWS);
            await waitInPage(page, () => document.querySelector('#terminal > pre') === null);
            const { box, heading, rows } = await page.evaluate(layout);
            const shot = await shoot(page);
            const pagePixel = shot.pixel(box.left - 8, box.top + 4);
            const terminalPixel = shot.pixel(box.left + 4, box.top + 4);
            const light = luminance(pagePixel) > 0.5;
            assert.equal(light, scheme === 'light', `the page: ${pagePixel}`);
            await page.screenshot({
                path: `${process.env.SQUAWKORAMA_SHOTS ?? '/tmp'}/scheme-${scheme}-chromium.png`,
            });
            assert.equal(luminance(terminalPixel) > 0.5, scheme === 'light', 'the terminal');
            assert.equal(early, `rgb(${terminalPixel.join(', ')})`, 'the plain text first shown');
            assert.ok(shot.most(heading, pagePixel) >= 7, 'the page text');
            const title = rows.find(({ ink }) => ink !== null).ink;
            assert.ok(shot.most(title, terminalPixel) >= 7, 'the terminal text');
            const themeColour = await page.$eval(
                `meta[name=theme-color][media*=${scheme}]`,
                meta => meta.content,
            );
            const hex = `#${pagePixel.map(c => c.toString(16).padStart(2, '0')).join('')}`;
            assert.equal(themeColour, hex, 'theme-color');
        });
    }

    for (const scheme of ['light', 'dark']) {
        test(`forced colours, ${scheme}: the cursor, the edge and the focus ring stand out`, async t => {
            const parrot = await openAt(t, browser.browser, page =>
                emulate(page, [
                    { name: 'forced-colors', value: 'active' },
                    { name: 'prefers-color-scheme', value: scheme },
                ]),
            );
            await checkHighContrast(parrot, `forced colours ${scheme}`);
        });
    }

    test('the text-spacing style mid-run: no row cut, none overlapping, no sideways scroll', async t => {
        const parrot = await openAt(t, browser.browser);
        const { page } = parrot;
        await page.setViewport({ width: 1000, height: 800 });
        await parrot.type(`${LONG} ${LONG}`);
        const unspaced = await page.evaluate(layout);
        await page.evaluate(style => {
            document.head.append(
                Object.assign(document.createElement('style'), { textContent: style }),
            );
        }, TEXT_SPACING);
        await waitInPage(page, () => window.terminal.options.letterSpacing > 0);
        await page.evaluate(() => new Promise(resolve => requestAnimationFrame(resolve)));
        const { screen, rows, scrolls } = await page.evaluate(layout);
        assert.ok(!scrolls, 'the page scrolls sideways');
        const written = rows.filter(({ ink }) => ink !== null);
        assert.ok(written.length >= 4, 'the title and the phrase');
        for (const [at, { ink }] of written.entries()) {
            assert.ok(ink.left + ink.width <= screen.left + screen.width + 1, `row ${at} cut`);
        }
        for (let at = 1; at < rows.length; at++) {
            assert.ok(rows[at].top >= rows[at - 1].top + rows[at - 1].height - 0.5, 'rows overlap');
        }
        assert.ok(rows[0].height > unspaced.rows[0].height, 'the rows as high as the spacing asks');
        await page.screenshot({
            path: `${process.env.SQUAWKORAMA_SHOTS ?? '/tmp'}/text-spacing-chromium.png`,
        });
    });

    test("the reader's default font size: the terminal's in proportion", async t => {
        const parrot = await openAt(t, browser.browser, async page => {
            const session = await page.createCDPSession();
            await session.send('Page.enable');
            await session.send('Page.setFontSizes', { fontSizes: { standard: 20, fixed: 20 } });
        });
        const { fontSize, scrolls } = await parrot.page.evaluate(layout);
        assert.equal(fontSize, 18.75);
        assert.ok(!scrolls);
    });

    test('Thai: the tall vowel is not cut by the row', async t => {
        const parrot = await openAt(t, browser.browser);
        const { page } = parrot;
        await parrot.type('โลก');
        await waitInPage(page, () =>
            document.querySelector('.xterm-rows').textContent.includes('โ'),
        );
        const { rows } = await page.evaluate(layout);
        const row = rows.findLast(({ ink }) => ink !== null);
        const shot = await shoot(page);
        const background = shot.pixel(row.left + 2, row.top + 1);
        // The row's first line of pixels above the letters: blank.
        const top = {
            left: row.ink.left + row.ink.width - 40,
            top: row.top,
            width: 40,
            height: 0.5,
        };
        assert.ok(shot.most(top, background) < 1.5, 'ink at the top of the row: cut');
    });

    test('"Run again" is 44 by 44 pixels or more on a phone', async t => {
        const parrot = await openAt(t, browser.browser, page =>
            page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true }),
        );
        await parrot.press('Control+C');
        await parrot.waitForEnd();
        const { width, height } = await parrot.page.$eval('#again', button =>
            button.getBoundingClientRect().toJSON(),
        );
        assert.ok(width >= 44 && height >= 44, `${width} by ${height}`);
    });
});

describe('firefox', () => {
    for (const [scheme, colours] of [
        ['light', { background: '#ffffff', foreground: '#000000' }],
        ['dark', { background: '#000000', foreground: '#ffffff' }],
    ]) {
        test(`high-contrast colours, ${scheme}: the cursor, the edge and the focus ring stand out`, async t => {
            const firefox = await firefoxWith({
                'browser.display.document_color_use': 2,
                'browser.display.background_color': colours.background,
                'browser.display.foreground_color': colours.foreground,
                'ui.systemUsesDarkTheme': scheme === 'dark' ? 1 : 0,
            });
            t.after(() => firefox.close());
            const parrot = await openAt(t, firefox.browser);
            assert.ok(
                await parrot.page.evaluate(() => matchMedia('(forced-colors: active)').matches),
            );
            await checkHighContrast(parrot, `Firefox ${scheme}`);
        });
    }

    test('a minimum font size of 24 px and the text-spacing style: nothing cut, no sideways scroll', async t => {
        const firefox = await firefoxWith({ 'font.minimum-size.x-western': 24 });
        t.after(() => firefox.close());
        const parrot = await openAt(t, firefox.browser);
        const { page } = parrot;
        await page.setViewport({ width: 1000, height: 800 });
        await parrot.type(LONG);
        await page.evaluate(style => {
            document.head.append(
                Object.assign(document.createElement('style'), { textContent: style }),
            );
        }, TEXT_SPACING);
        await waitInPage(page, () => window.terminal.options.letterSpacing > 0);
        await page.evaluate(() => new Promise(resolve => requestAnimationFrame(resolve)));
        const { screen, rows, scrolls, fontSize } = await page.evaluate(layout);
        assert.ok(fontSize >= 24, `${fontSize} px`);
        assert.ok(!scrolls, 'the page scrolls sideways');
        for (const { ink } of rows.filter(row => row.ink !== null)) {
            assert.ok(ink.left + ink.width <= screen.left + screen.width + 1, 'a row cut');
        }
        await page.screenshot({
            path: `${process.env.SQUAWKORAMA_SHOTS ?? '/tmp'}/minimum-font-firefox.png`,
        });
    });
});
