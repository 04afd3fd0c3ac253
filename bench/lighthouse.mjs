// Lighthouse, in its default mobile profile (a 412-pixel phone, a processor
// 4 times slower, a 1.6 Mbit/s link of 150 ms), on the built page served as
// web/server/serve.mjs serves it, in Debian's Chromium (or CHROME_PATH's): the four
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
// preset's build and `npm ci`.
import { loadavg } from 'node:os';
import { fileURLToPath } from 'node:url';
import { serve } from '@squawkorama/browsers/browser.mjs';
import { CATEGORIES, audit, shortfalls } from '@squawkorama/browsers/lighthouse.mjs';
import { commandLine, inTurn, median } from './rounds.mjs';

const METRICS = [
    { audit: 'first-contentful-paint', name: 'FCP', unit: 'ms' },
    { audit: 'largest-contentful-paint', name: 'LCP', unit: 'ms' },
    { audit: 'total-blocking-time', name: 'TBT', unit: 'ms' },
    { audit: 'cumulative-layout-shift', name: 'CLS', unit: '' },
];

function figures(lhr) {
    return {
        scores: CATEGORIES.map(category => Math.round(lhr.categories[category].score * 100)),
        metrics: METRICS.map(metric => lhr.audits[metric.audit].numericValue),
    };
}

function show(label, { scores, metrics }) {
    const metricText = METRICS.map(({ name, unit }, index) =>
        unit === 'ms'
            ? `${name} ${Math.round(metrics[index])} ms`
            : `${name} ${metrics[index].toFixed(3)}`,
    );
    return `${label}: ${scores.join(' / ')}; ${metricText.join(', ')}`;
}

async function main() {
    const { rounds: runs, sites } = commandLine(5);
    const servers = await Promise.all(sites.map(root => serve(root)));
    const results = sites.map(() => ({ runs: [], shortfalls: new Set() }));
    let version;
    try {
        await inTurn(runs, sites, async index => {
            const load = loadavg()[0];
            const lhr = await audit(servers[index].url);
            version = lhr.lighthouseVersion;
            results[index].runs.push({
                load,
                speed: lhr.environment.benchmarkIndex,
                ...figures(lhr),
            });
            for (const category of CATEGORIES) {
                shortfalls(lhr, category).forEach(found =>
                    results[index].shortfalls.add(`${category}: ${found}`),
                );
            }
            process.stderr.write('.');
        });
    } finally {
        await Promise.all(servers.map(server => server.close()));
    }
    process.stderr.write('\n');

    console.log(`Lighthouse ${version}, mobile profile, ${runs} runs of each page`);
    console.log('Scores: Performance / Accessibility / Best Practices / SEO');
    sites.forEach((root, index) => {
        const { runs: done, shortfalls: found } = results[index];
        console.log(`\n${root}`);
        done.forEach((run, number) =>
            console.log(
                show(
                    `  run ${number + 1} (load average ${run.load.toFixed(2)}, benchmark index ${Math.round(run.speed)})`,
                    run,
                ),
            ),
        );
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
