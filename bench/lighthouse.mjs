// Lighthouse, in its default mobile profile (a 412-pixel phone, a processor
// 4 times slower, a 1.6 Mbit/s link of 150 ms), on the built page served as
// web/serve.mjs serves it, in Debian's Chromium (or CHROME_PATH's): the four
// scores and the first and largest contentful paint, the total blocking time
// and the cumulative layout shift, every run's and their medians, each run
// with the machine's load average before it and Lighthouse's benchmark index
// of the machine's speed (below about 1000 it warns that the machine is
// slower than it expects, and the scores suffer).
//
//     node bench/lighthouse.mjs [runs] [site folder ...]
//
// Given two or more built sites (by default build/wasm/site alone), it audits
// them in turn, so that the machine's load falls alike on each. Needs the wasm
// preset's build, `npm ci --prefix web` and `npm ci --prefix bench`.
import { loadavg } from 'node:os';
import { fileURLToPath } from 'node:url';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import { serve, site } from '../web/test/browser.mjs';

export const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];
const METRICS = [
    { audit: 'first-contentful-paint', name: 'FCP', unit: 'ms' },
    { audit: 'largest-contentful-paint', name: 'LCP', unit: 'ms' },
    { audit: 'total-blocking-time', name: 'TBT', unit: 'ms' },
    { audit: 'cumulative-layout-shift', name: 'CLS', unit: '' },
];

// One Lighthouse run on `url`, in a new browser, as Lighthouse's own command
// line runs it: its report (the "LHR"), of the given categories only.
export async function audit(url, categories = CATEGORIES) {
    const chrome = await chromeLauncher.launch({
        chromePath: process.env.CHROME_PATH ?? '/usr/bin/chromium',
        // As root, Chromium runs only without its sandbox. The browser's own
        // address bar popup would load beside the page (see web/test/browser.mjs).
        chromeFlags: ['--headless=new', '--no-sandbox', '--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup'],
    });
    try {
        const { lhr } = await lighthouse(url, { port: chrome.port, logLevel: 'error', onlyCategories: categories });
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
        .filter(ref => ref.weight > 0 && lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
        .map(ref => `${ref.id}: ${lhr.audits[ref.id].title}`);
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function figures(lhr) {
    return {
        scores: CATEGORIES.map(category => Math.round(lhr.categories[category].score * 100)),
        metrics: METRICS.map(({ audit }) => lhr.audits[audit].numericValue),
    };
}

function show(label, { scores, metrics }) {
    const metricText = METRICS.map(({ name, unit }, index) =>
        unit === 'ms' ? `${name} ${Math.round(metrics[index])} ms` : `${name} ${metrics[index].toFixed(3)}`,
    );
    return `${label}: ${scores.join(' / ')}; ${metricText.join(', ')}`;
}

async function main() {
    const runs = Number(process.argv[2] ?? 5);
    const sites = process.argv.length > 3 ? process.argv.slice(3) : [site];
    const servers = await Promise.all(sites.map(root => serve(root)));
    const results = sites.map(() => ({ runs: [], shortfalls: new Set() }));
    let version;
    try {
        for (let round = 0; round < runs; round++) {
            const order = sites.map((_, index) => index);
            if (round % 2 === 1) {
                order.reverse();
            }
            for (const index of order) {
                const load = loadavg()[0];
                const lhr = await audit(servers[index].url);
                version = lhr.lighthouseVersion;
                results[index].runs.push({ load, speed: lhr.environment.benchmarkIndex, ...figures(lhr) });
                for (const category of CATEGORIES) {
                    shortfalls(lhr, category).forEach(found => results[index].shortfalls.add(`${category}: ${found}`));
                }
                process.stderr.write('.');
            }
        }
    } finally {
        await Promise.all(servers.map(server => server.close()));
    }
    process.stderr.write('\n');

    console.log(`Lighthouse ${version}, mobile profile, ${runs} runs of each page`);
    console.log('Scores: Performance / Accessibility / Best Practices / SEO');
    sites.forEach((root, index) => {
        const { runs: done, shortfalls: found } = results[index];
        console.log(`\n${root}`);
        done.forEach((run, number) => console.log(show(`  run ${number + 1} (load average ${run.load.toFixed(2)}, benchmark index ${Math.round(run.speed)})`, run)));
        const medianOf = key => done[0][key].map((_, at) => median(done.map(run => run[key][at])));
        console.log(show('  median', { scores: medianOf('scores'), metrics: medianOf('metrics') }));
        for (const shortfall of found) {
            console.log(`  short of full marks in some run: ${shortfall}`);
        }
    });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    await main();
}
