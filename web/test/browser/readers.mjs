// Chromium and Firefox as readers set them up: a colour scheme, forced
// colours, a default or minimum font size, a monospace font of their own,
// each made as that browser lets a reader make it. And what the tests measure
// on screenshots: colours and their contrast.
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';
import { launch } from '@squawkorama/browsers/browser.mjs';

// A browser on a profile of its own, removed when it closes.
async function launchOn(prepareProfile, options) {
    const profile = await mkdtemp(join(tmpdir(), 'squawkorama-reader-'));
    await prepareProfile(profile);
    const browser = await puppeteer.launch({ headless: true, userDataDir: profile, ...options });
    const close = () => browser.close().then(() => rm(profile, { recursive: true, force: true }));
    return { browser, close };
}

// What prepares a Chromium page, before it loads, for a reader's scheme,
// forced colours, default font size and monospace font: through the DevTools
// protocol, as its settings page makes them.
export const chromiumPrepare =
    ({ scheme, forcedColours, defaultSize, monospace }) =>
    async page => {
        const session = await page.createCDPSession();
        const features = [
            { name: 'prefers-color-scheme', value: scheme ?? '' },
            { name: 'forced-colors', value: forcedColours ? 'active' : '' },
        ];
        await session.send('Emulation.setEmulatedMedia', { features });
        await session.send('Page.enable');
        if (defaultSize) {
            const fontSizes = { standard: defaultSize };
            await session.send('Page.setFontSizes', { fontSizes });
        }
        if (monospace) {
            const fontFamilies = { fixed: monospace };
            await session.send('Page.setFontFamilies', { fontFamilies });
        }
    };

// Chromium: its pages prepared as chromiumPrepare says; the minimum font
// size, which the DevTools protocol cannot set, in the profile's preferences.
function chromium() {
    let shared;
    return {
        start: async () => {
            shared = await launch('chromium');
        },
        stop: () => shared?.close(),
        async open({ scheme, forcedColours, defaultSize, minimumSize, monospace }) {
            const own =
                minimumSize &&
                (await launchOn(
                    async profile => {
                        await mkdir(join(profile, 'Default'));
                        const webprefs = { minimum_font_size: minimumSize };
                        await writeFile(
                            join(profile, 'Default/Preferences'),
                            JSON.stringify({ webkit: { webprefs } }),
                        );
                    },
                    {
                        executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
                        args: ['--no-sandbox', '--disable-gpu', '--no-first-run'],
                    },
                ));
            return {
                browser: (own || shared).browser,
                prepare: chromiumPrepare({ scheme, forcedColours, defaultSize, monospace }),
                close: async () => own && own.close(),
            };
        },
    };
}

// Firefox's preferences for a reader's settings, each as its settings page
// makes it.
export function firefoxPrefs({ scheme, forcedColours, defaultSize, minimumSize, monospace }) {
    const dark = scheme === 'dark';
    return {
        ...(scheme && {
            'ui.systemUsesDarkTheme': dark ? 1 : 0,
            'layout.css.prefers-color-scheme.content-override': dark ? 0 : 1,
        }),
        // Its own high-contrast colours, as its settings' "Colors" dialog sets them.
        ...(forcedColours && {
            'browser.display.document_color_use': 2,
            'browser.display.background_color': dark ? '#000000' : '#ffffff',
            'browser.display.foreground_color': dark ? '#ffffff' : '#000000',
        }),
        ...(defaultSize && { 'font.size.variable.x-western': defaultSize }),
        ...(minimumSize && { 'font.minimum-size.x-western': minimumSize }),
        ...(monospace && { 'font.name.monospace.x-western': monospace }),
    };
}

// Firefox: each setting its preference, on a new profile.
function firefox() {
    return {
        start: async () => {},
        stop: async () => {},
        async open(settings) {
            const { browser, close } = await launchOn(async () => {}, {
                browser: 'firefox',
                protocol: 'webDriverBiDi',
                executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
                extraPrefsFirefox: firefoxPrefs(settings),
            });
            return { browser, prepare: async () => {}, close };
        },
    };
}

export const READERS = { chromium: chromium(), firefox: firefox() };

// WCAG's relative luminance of an [r, g, b] colour, and the contrast ratio of two.
export const luminance = ([r, g, b]) => {
    const linear = c => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
};
export const contrast = (a, b) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
};

// A screenshot of `page`, kept at `path` if given: its pixel at CSS pixel
// (x, y), the highest contrast to `against` in a rectangle, and whether a
// rectangle is the same in another screenshot.
export async function shoot(page, path) {
    const png = PNG.sync.read(Buffer.from(await page.screenshot(path && { path })));
    const scale = png.width / (await page.evaluate(() => window.innerWidth));
    const offset = (x, y) => (Math.round(y * scale) * png.width + Math.round(x * scale)) * 4;
    const pixel = (x, y) => [...png.data.subarray(offset(x, y), offset(x, y) + 3)];
    const points = function* ({ left, top, width, height }) {
        for (let y = top; y < top + height; y += 1 / scale) {
            for (let x = left; x < left + width; x += 1 / scale) {
                yield [x, y];
            }
        }
    };
    const most = (rect, against) =>
        Math.max(1, ...[...points(rect)].map(([x, y]) => contrast(pixel(x, y), against)));
    const same = (other, rect) =>
        [...points(rect)].every(([x, y]) =>
            pixel(x, y).every((c, at) => Math.abs(c - other.pixel(x, y)[at]) <= 8),
        );
    return { pixel, most, same };
}
