// Lighthouse, in its default mobile profile (a 412-pixel phone, a processor
// 4 times slower, a 1.6 Mbit/s link of 150 ms), run on a page in Debian's
// Chromium (or CHROME_PATH's), as Lighthouse's own command line runs it.
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';

export const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];

// One Lighthouse run on `url`, in a new browser, as Lighthouse's own command
// line runs it: its report (the "LHR"), of the given categories only.
export async function audit(url, categories = CATEGORIES) {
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
        if (lhr.runtimeError) {
            throw new Error(`Lighthouse: ${lhr.runtimeError.code}: ${lhr.runtimeError.message}`);
        }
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
