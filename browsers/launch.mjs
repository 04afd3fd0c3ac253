// Debian's Chromium and Firefox ESR, started headless through puppeteer-core.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

// The browsers the page is tested in, Debian's own: both unless named in
// SQUAWKORAMA_BROWSERS (separated by commas).
export const BROWSERS = (process.env.SQUAWKORAMA_BROWSERS ?? 'chromium,firefox').split(',');

// Debian's Chromium or Firefox ESR, headless, as root, on a machine without a
// network beyond localhost. Firefox is driven over WebDriver BiDi, with
// `firefoxPrefs` set besides the project's own.
export async function launch(name = 'chromium', { firefoxPrefs = {} } = {}) {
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
                      ...firefoxPrefs,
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
