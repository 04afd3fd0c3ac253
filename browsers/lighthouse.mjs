// Lighthouse, in its default mobile profile (a 412-pixel phone, a processor
// 4 times slower, a 1.6 Mbit/s link of 150 ms), run on a page in Debian's
// Chromium (or CHROME_PATH's), as Lighthouse's own command line runs it.
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';

export const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];

// Trace recordings that Chromium sometimes leaves without the page load's
// start; Lighthouse's own answer is to run again.
const RETRIED = new Set(['NO_NAVSTART']);
const ATTEMPTS = 3;

// One Lighthouse run on `url`, in a new browser, as Lighthouse's own command
// line runs it: its report (the "LHR"), of the given categories only.
export async function audit(url, categories = CATEGORIES) {
    for (let attempt = 1; ; attempt++) {
        const lhr = await auditOnce(url, categories);
        const error = lhr.runtimeError;
        if (!error) {
            return lhr;
        }
        if (!RETRIED.has(error.code) || attempt === ATTEMPTS) {
            throw new Error(`Lighthouse: ${error.code}: ${error.message}`);
        }
    }
}

async function auditOnce(url, categories) {
    const chrome = await chromeLauncher.launch({
        chromePath: process.env.CHROME_PATH ?? '/usr/bin/chromium',
        // As root, Chromium runs only without its sandbox. The browser's own
        // address bar popup would load beside the page (see browser.mjs).
        chromeFlags: [
            '--headless=new',
            '--no-sandbox',
            '--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup',
        ],
    });
    try {
        const { lhr } = await lighthouse(url, {
            port: chrome.port,
            logLevel: 'error',
            onlyCategories: categories,
        });
        return lhr;
    } finally {
        chrome.kill();
    }
}

// The audits of a category that fell short, as "id: title".
export function shortfalls(lhr, category) {
    return lhr.categories[category].auditRefs
        .filter(
            ref =>
                ref.weight > 0 && lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1,
        )
        .map(ref => `${ref.id}: ${lhr.audits[ref.id].title}`);
}
