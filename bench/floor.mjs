// The page against its floor, in one Lighthouse sitting (bench/lighthouse.mjs's
// mobile profile): the floor is the built page as it first paints, the
// picture in it, with no script and no preload, so that nothing can come
// sooner. The two take turns, page first in every other round, so that the
// machine's load falls alike on each. Prints each run's figures, the medians,
// the page's first and largest contentful paint as a ratio of the floor's,
// the long tasks of each run as Lighthouse simulates them (what its Total
// Blocking Time is made of), and the bytes each file of the page took as sent
// (Lighthouse's total-byte-weight, headers included). With --write, it also
// writes the bytes' table in a document, between the lines
// `<!-- bytes as sent -->` and `<!-- end of bytes as sent -->`.
//
//     node bench/floor.mjs [--write=document] [rounds] [page's site] [floor's site]
//
// By default 3 rounds, the page of build/wasm/site and its floor; a page
// built otherwise, such as an older one, is measured against the floor of the
// site given last.
// Needs the wasm preset's build and `npm ci`.
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { serve, site } from '@squawkorama/browsers/browser.mjs';
import { audit } from '@squawkorama/browsers/lighthouse.mjs';
import { inTurn, median } from './rounds.mjs';

const METRICS = [
    { audit: 'first-contentful-paint', name: 'First Contentful Paint', ratio: true },
    { audit: 'largest-contentful-paint', name: 'Largest Contentful Paint', ratio: true },
    { audit: 'total-blocking-time', name: 'Total Blocking Time' },
];
const BEGIN = '<!-- bytes as sent -->';
const END = '<!-- end of bytes as sent -->';

// The site with its page stripped of scripts and preloads, compressed as the
// build compresses it.
export function floorOf(root) {
    const floor = mkdtempSync(join(tmpdir(), 'squawkorama-floor-'));
    cpSync(root, floor, { recursive: true });
    const page = readFileSync(join(root, 'index.html'), 'utf8')
        .replace(/<script\b[^>]*>[^]*?<\/script>\s*/gu, '')
        .replace(/<link rel="(?:module)?preload"[^>]*>\s*/gu, '');
    writeFileSync(join(floor, 'index.html'), page);
    writeFileSync(
        join(floor, 'index.html.br'),
        brotliCompressSync(page, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }),
    );
    writeFileSync(join(floor, 'index.html.gz'), gzipSync(page, { level: 9 }));
    return floor;
}

// A file of the site by its URL; Lighthouse names work of no file otherwise.
const fileOf = url => (URL.canParse(url) ? new URL(url).pathname.slice(1) || 'index.html' : url);

function figures(lhr) {
    return {
        load: loadavg()[0],
        performance: Math.round(lhr.categories.performance.score * 100),
        metrics: METRICS.map(metric => lhr.audits[metric.audit].numericValue),
        bytes: lhr.audits['total-byte-weight'].numericValue,
        // Each task longer than 50 ms once simulated on the slower processor,
        // in the order they ran, by the file that asked for it.
        longTasks: (lhr.audits['long-tasks'].details?.items ?? [])
            .toSorted((a, b) => a.startTime - b.startTime)
            .map(
                ({ url, startTime, duration }) =>
                    `${fileOf(url)} at ${Math.round(startTime)} + ${Math.round(duration)}`,
            ),
        files: lhr.audits['total-byte-weight'].details.items.map(({ url, totalBytes }) => ({
            file: fileOf(url),
            bytes: totalBytes,
        })),
    };
}

const thousands = number => Math.round(number).toLocaleString('en');

function bytesTable(page, floor) {
    const rows = [...page.files]
        .sort((a, b) => b.bytes - a.bytes)
        .map(({ file, bytes }) => `| \`${file}\` | ${thousands(bytes)} |`);
    return [
        '| File (the largest, as Lighthouse lists them) | Bytes as sent |',
        '|---|---|',
        ...rows,
        `| **the page, in all** | **${thousands(page.bytes)}** |`,
        `| the floor, in all | ${thousands(floor.bytes)} |`,
    ].join('\n');
}

function writeInto(document, table) {
    const text = readFileSync(document, 'utf8');
    const start = text.indexOf(BEGIN);
    const end = text.indexOf(END);
    if (start < 0 || end < start) {
        throw new Error(`${document} has no lines ${BEGIN} and ${END}`);
    }
    writeFileSync(document, `${text.slice(0, start + BEGIN.length)}\n${table}\n${text.slice(end)}`);
}

async function main() {
    const options = process.argv.slice(2);
    const document = options.find(option => option.startsWith('--write='))?.slice(8);
    const [rounds = 3, pageSite = site, floorSite = site] = options.filter(
        option => !option.startsWith('--'),
    );
    const floor = floorOf(floorSite);
    const roots = [pageSite, floor];
    const servers = await Promise.all(roots.map(root => serve(root)));
    const runs = [[], []];
    let version;
    try {
        await inTurn(Number(rounds), roots, async index => {
            const lhr = await audit(servers[index].url, ['performance']);
            version = lhr.lighthouseVersion;
            runs[index].push(figures(lhr));
            process.stderr.write('.');
        });
    } finally {
        await Promise.all(servers.map(server => server.close()));
        rmSync(floor, { recursive: true, force: true });
    }
    process.stderr.write('\n');

    console.log(`Lighthouse ${version}, mobile profile, ${rounds} runs of each, taking turns`);
    ['page', 'floor'].forEach((name, index) =>
        runs[index].forEach((run, number) =>
            console.log(
                `${name} run ${number + 1} (load average ${run.load.toFixed(2)}): ` +
                    `Performance ${run.performance}, ` +
                    METRICS.map(
                        ({ name: metric }, at) => `${metric} ${Math.round(run.metrics[at])} ms`,
                    ).join(', ') +
                    `, ${thousands(run.bytes)} bytes\n` +
                    `  long tasks, simulated (file at start + duration, in ms): ` +
                    (run.longTasks.join(', ') || 'none'),
            ),
        ),
    );
    const medians = runs.map(done => ({
        performance: median(done.map(run => run.performance)),
        metrics: METRICS.map((_, at) => median(done.map(run => run.metrics[at]))),
        bytes: median(done.map(run => run.bytes)),
    }));
    const [page, floorMedians] = medians;
    console.log(`\n| median of ${rounds} | page | floor | page ÷ floor |`);
    console.log('|---|---|---|---|');
    METRICS.forEach(({ name, ratio }, at) => {
        const [pageValue, floorValue] = medians.map(({ metrics }) => metrics[at]);
        const shown = ratio ? (pageValue / floorValue).toFixed(2) : '';
        console.log(
            `| ${name} | ${Math.round(pageValue)} ms | ${Math.round(floorValue)} ms | ${shown} |`,
        );
    });
    console.log(
        `| bytes sent (\`total-byte-weight\`) | ${thousands(page.bytes)} | ${thousands(floorMedians.bytes)} | |`,
    );
    console.log(`| Performance | ${page.performance} | ${floorMedians.performance} | |`);

    const table = bytesTable(runs[0].at(-1), runs[1].at(-1));
    console.log(`\n${table}`);
    if (document) {
        writeInto(document, table);
    }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    await main();
}
