// The page as readers with other needs see it, measured on screenshots and
// the page's layout, in Chromium and Firefox: the light and dark schemes,
// forced colours, the text-spacing style applied mid-run, a larger default or
// minimum font size, Thai's tall letters, and "Run again" on a phone. Each
// reader's setting is made as that browser lets a reader make it.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { ParrotPage, TITLE_ROWS, serve, waitInPage } from '@squawkorama/browsers/browser.mjs';
import { FULL_FONT_SIZE } from '../../page/addons/fit.js';
import { READERS, luminance, shoot } from './readers.mjs';

// WCAG's text-spacing bookmarklet's style.
const TEXT_SPACING =
    '* { line-height: 1.5 !important; letter-spacing: 0.12em !important; word-spacing: 0.16em !important; }';
const LONG = 'the quick brown fox jumps over the lazy dog again and again';
const SHOTS = process.env.SQUAWKORAMA_SHOTS ?? '/tmp';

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
        again: rect(document.getElementById('again')),
        rows,
        heading: rect(document.querySelector('h1')),
        scrolls: document.documentElement.scrollWidth > document.documentElement.clientWidth,
        fontSize: window.terminal.options.fontSize,
    };
}

const nextFrame = page =>
    page.evaluate(() => new Promise(resolve => requestAnimationFrame(resolve)));

let server;
before(async () => {
    server = await serve();
});
after(async () => {
    await server?.close();
});

// Puppeteer sets a screen orientation with every viewport in Firefox, which
// Firefox ESR 140 (Debian 12's before its security updates) does not know;
// the viewport itself it sets.
async function setViewport(page, viewport) {
    try {
        await page.setViewport(viewport);
    } catch (error) {
        if (!/unknown command emulation\.setScreenOrientationOverride/u.test(error.message)) {
            throw error;
        }
        await waitInPage(
            page,
            ({ width, height }) => innerWidth === width && innerHeight === height,
            viewport,
        );
    }
}

// The page for a reader of `settings` (see readers.mjs) in `reader`'s
// browser, closed after test `t`, the browser too if opened for it.
async function openReader(t, reader, settings) {
    const { browser, prepare, close } = await reader.open(settings);
    let parrot;
    t.after(async () => {
        await parrot?.close();
        await close();
    });
    parrot = await ParrotPage.open(browser, server.url, async page => {
        await setViewport(page, settings.viewport ?? { width: 1000, height: 800 });
        await prepare(page);
    });
    return parrot;
}

// The page at the title screen, the widget in view, for a reader of
// `settings` (see readers.mjs) in `reader`'s browser.
async function openAt(t, reader, settings = {}) {
    const parrot = await openReader(t, reader, settings);
    await parrot.waitForScreen(TITLE_ROWS);
    await waitInPage(parrot.page, () => document.querySelector('#terminal > pre') === null);
    return parrot;
}

// The text-spacing style, applied as the bookmarklet applies it, once the
// terminal has taken it on.
async function spaceText(page) {
    await page.evaluate(style => {
        document.head.append(
            Object.assign(document.createElement('style'), { textContent: style }),
        );
    }, TEXT_SPACING);
    await waitInPage(page, () => window.terminal.options.letterSpacing > 0);
    await nextFrame(page);
}

// No row cut on the right or overlapping the next, and no sideways scroll.
function assertNothingCut({ screen, rows, scrolls }) {
    assert.ok(!scrolls, 'the page scrolls sideways');
    for (const [at, { ink }] of rows.entries()) {
        assert.ok(
            ink === null || ink.left + ink.width <= screen.left + screen.width + 1,
            `row ${at} cut`,
        );
    }
    for (let at = 1; at < rows.length; at++) {
        assert.ok(rows[at].top >= rows[at - 1].top + rows[at - 1].height - 0.5, 'rows overlap');
    }
}

// A focus ring of `rect`, 2 px out from it and 3 px wide, against the page
// beyond it: the highest contrast along its left side.
function ringContrast(shot, rect) {
    const beyond = shot.pixel(rect.left - 8, rect.top + rect.height / 2);
    const ring = { left: rect.left - 5, top: rect.top + 4, width: 3, height: rect.height - 8 };
    return shot.most(ring, beyond);
}

// The cursor, focused and not, the terminal's edge, and the focus rings of
// the terminal and "Run again", each against what is beside it: the
// contrast ratios.
async function highContrastFigures(parrot, label) {
    const { page } = parrot;
    await page.evaluate(() => window.terminal.focus());
    await nextFrame(page);
    const { box, cursor } = await page.evaluate(layout);
    let shot = await shoot(page, `${SHOTS}/forced-${label}.png`);
    const beside = shot.pixel(cursor.left + cursor.width * 1.5, cursor.top + 2);
    const inside = {
        left: cursor.left + 1,
        top: cursor.top + 1,
        width: 2,
        height: cursor.height - 2,
    };
    const pagePixel = shot.pixel(box.left - 8, box.top + box.height / 2);
    const figures = {
        'the focused cursor': shot.most(inside, beside),
        "the terminal's edge": shot.most(
            { left: box.left, top: box.top + 10, width: 1, height: 20 },
            shot.pixel(box.left + 3, box.top + 15),
        ),
        "the terminal's focus ring": ringContrast(shot, box),
    };
    await page.evaluate(() => window.terminal.blur());
    await waitInPage(page, () => document.querySelector('.xterm-cursor-outline') !== null);
    shot = await shoot(page);
    const outline = {
        left: cursor.left,
        top: cursor.top + 2,
        width: 1.5,
        height: cursor.height - 4,
    };
    figures['the cursor without the focus'] = shot.most(outline, beside);
    // The edge against the page outside it too, with no focus ring between.
    figures["the terminal's edge against the page"] = shot.most(
        { left: box.left, top: box.top + 10, width: 1, height: 20 },
        pagePixel,
    );
    await page.evaluate(() => window.terminal.focus());
    await parrot.press('Control+C');
    await parrot.waitForEnd();
    await nextFrame(page);
    figures['the focus ring of "Run again"'] = ringContrast(
        await shoot(page),
        (await page.evaluate(layout)).again,
    );
    return figures;
}

for (const [name, reader] of Object.entries(READERS)) {
    describe(name, () => {
        before(() => reader.start());
        after(() => reader.stop());

        for (const scheme of ['light', 'dark']) {
            test(`the ${scheme} scheme: page and terminal in it from the first paint, text at 7:1`, async t => {
                const parrot = await openReader(t, reader, { scheme });
                const { page } = parrot;
                // The plain text first shown, then the widget, in the scheme.
                await waitInPage(
                    page,
                    () => document.querySelector('#terminal > pre').textContent !== '',
                );
                const early = await page.evaluate(
                    () =>
                        getComputedStyle(document.querySelector('#terminal > pre')).backgroundColor,
                );
                await parrot.waitForScreen(TITLE_ROWS);
                await waitInPage(page, () => document.querySelector('#terminal > pre') === null);
                const { box, heading, rows } = await page.evaluate(layout);
                const shot = await shoot(page, `${SHOTS}/scheme-${scheme}-${name}.png`);
                const pagePixel = shot.pixel(box.left - 8, box.top + 4);
                const terminalPixel = shot.pixel(box.left + 4, box.top + 4);
                assert.equal(
                    luminance(pagePixel) > 0.5,
                    scheme === 'light',
                    `the page: ${pagePixel}`,
                );
                assert.equal(luminance(terminalPixel) > 0.5, scheme === 'light', 'the terminal');
                assert.equal(
                    early,
                    `rgb(${terminalPixel.join(', ')})`,
                    'the plain text first shown',
                );
                const title = rows.find(({ ink }) => ink !== null).ink;
                const figures = {
                    'the page text': shot.most(heading, pagePixel),
                    'the terminal text': shot.most(title, terminalPixel),
                };
                t.diagnostic(JSON.stringify(figures));
                for (const [what, ratio] of Object.entries(figures)) {
                    assert.ok(ratio >= 7, `${what}: ${ratio}`);
                }
                const themeColour = await page.$eval(
                    `meta[name=theme-color][media*=${scheme}]`,
                    meta => meta.content,
                );
                const hex = `#${pagePixel.map(c => c.toString(16).padStart(2, '0')).join('')}`;
                assert.equal(themeColour, hex, 'theme-color');
            });
        }

        for (const scheme of ['light', 'dark']) {
            test(`forced colours, ${scheme}: the cursor, the edge and the focus rings at 3:1`, async t => {
                const parrot = await openAt(t, reader, { scheme, forcedColours: true });
                assert.ok(
                    await parrot.page.evaluate(() => matchMedia('(forced-colors: active)').matches),
                );
                const figures = await highContrastFigures(parrot, `${scheme}-${name}`);
                t.diagnostic(JSON.stringify(figures));
                for (const [what, ratio] of Object.entries(figures)) {
                    assert.ok(ratio >= 3, `${what}: ${ratio}`);
                }
            });
        }

        test('the text-spacing style mid-run: no row cut, none overlapping, no sideways scroll', async t => {
            const parrot = await openAt(t, reader);
            await parrot.type(`${LONG} ${LONG}`);
            const unspaced = await parrot.page.evaluate(layout);
            await spaceText(parrot.page);
            const spaced = await parrot.page.evaluate(layout);
            await parrot.page.screenshot({ path: `${SHOTS}/text-spacing-${name}.png` });
            assert.ok(spaced.rows.filter(({ ink }) => ink !== null).length >= 4);
            assertNothingCut(spaced);
            assert.ok(spaced.rows[0].height > unspaced.rows[0].height, 'rows as high as asked');
        });

        test('a minimum font size of 24 px and the text-spacing style: nothing cut, no sideways scroll', async t => {
            const parrot = await openAt(t, reader, { minimumSize: 24 });
            await parrot.type(LONG);
            await spaceText(parrot.page);
            const spaced = await parrot.page.evaluate(layout);
            await parrot.page.screenshot({ path: `${SHOTS}/minimum-font-${name}.png` });
            assert.ok(spaced.fontSize >= 24, `${spaced.fontSize} px`);
            assertNothingCut(spaced);
        });

        test("the reader's default font size: the terminal's in proportion", async t => {
            const defaultSize = 20;
            const parrot = await openAt(t, reader, { defaultSize });
            const { fontSize, scrolls } = await parrot.page.evaluate(layout);
            // The full size is the one for the browsers' default of 16 px.
            assert.equal(fontSize, FULL_FONT_SIZE * (defaultSize / 16));
            assert.ok(!scrolls);
        });

        // With the system's monospace font, and with one of a small ascent
        // set as the reader's, above which Thai's fallback font draws.
        for (const monospace of [undefined, 'Nimbus Mono PS']) {
            test(`Thai's tall letters whole, the monospace font ${monospace ?? "the system's"}`, async t => {
                const parrot = await openAt(t, reader, { monospace });
                const { page } = parrot;
                await parrot.type('สวัสดีชาวโลก');
                await waitInPage(page, () =>
                    document.querySelector('.xterm-rows').textContent.includes('โ'),
                );
                await nextFrame(page);
                // The row as drawn, then unclipped: the same ink in and
                // around it, or the row cut some of it off.
                const area = await page.evaluate(() => {
                    const row = [...document.querySelectorAll('.xterm-rows > div')].findLast(
                        ({ textContent }) => textContent.includes('โ'),
                    );
                    const letters = document.createRange();
                    letters.setStartBefore(row.querySelector('span:nth-child(2)'));
                    letters.setEndBefore(row.querySelector('.xterm-cursor'));
                    const { left, width } = letters.getBoundingClientRect();
                    const { top, height } = row.getBoundingClientRect();
                    return { left, width, top: top - height, height: height * 3 };
                });
                const drawn = await shoot(page, `${SHOTS}/thai-${name}.png`);
                await page.evaluate(() => {
                    for (const row of document.querySelectorAll('.xterm-rows > div')) {
                        row.style.overflow = 'visible';
                    }
                });
                await nextFrame(page);
                const unclipped = await shoot(page);
                assert.ok(
                    await page.evaluate(() =>
                        [...document.querySelectorAll('.xterm-rows > div')].every(
                            row => row.style.overflow === 'visible',
                        ),
                    ),
                    'the rows drawn again, clipped, before the screenshot',
                );
                assert.ok(drawn.same(unclipped, area), 'the row cuts the letters');
            });
        }

        test('"Run again" is 44 by 44 pixels or more on a phone', async t => {
            const parrot = await openAt(t, reader, {
                viewport: { width: 390, height: 844, isMobile: true, hasTouch: true },
            });
            await parrot.press('Control+C');
            await parrot.waitForEnd();
            const { again } = await parrot.page.evaluate(layout);
            assert.ok(again.width >= 44 && again.height >= 44, JSON.stringify(again));
        });
    });
}
