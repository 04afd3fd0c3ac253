// Measures the web page in headless Chromium, each load with a cold cache in
// a new browser context, served from localhost as web/server/serve.mjs serves it (a
// file's .br or .gz copy where the build made one): how soon the whole
// picture is drawn, on localhost and on a link throttled to 10 Mbit/s with
// 40 ms of round trip; how many bytes the page loads; how busy the page's
// main thread is while the picture waits, once the page has loaded; and the
// longest task it runs in the whole pause, the widget's start included, from
// a trace of a third load.
//
//     node bench/web_page.mjs [loads] [site folder ...]
//
// Given two or more built sites (by default build/wasm/site alone), it loads
// them in turn, so that the machine's load falls alike on each. Needs the
// wasm preset's build and `npm ci`.
import { loadavg } from 'node:os';
import { setTimeout as sleep } from 'node:timers/promises';
import {
    CLEAR,
    OPENING_ROWS,
    PAUSE_MS,
    ParrotPage,
    TITLE_ROWS,
    launch,
    serve,
} from '@squawkorama/browsers/browser.mjs';
import { commandLine, inTurn, median } from './rounds.mjs';

const { rounds: loads, sites } = commandLine(10);
// Half the pause, from the widget's picture: the page has loaded by then, and
// what is left of the pause is the pause's own.
const SAMPLE_MS = PAUSE_MS / 2;
const THROTTLED = {
    offline: false,
    latency: 40, // ms from a request sent to its response's headers
    downloadThroughput: 10e6 / 8, // bytes per second
    uploadThroughput: 10e6 / 8,
};

const range = values =>
    `median ${median(values).toFixed(1)}, min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)}`;
// A load that takes longer has hung, or the machine is far too busy.
const LOAD_TIMEOUT_MS = 20000;
const kilobytes = bytes => `${(bytes / 1024).toFixed(1)} KB`;

// Seconds the renderer's main thread has spent on tasks, and its clock.
async function mainThread(session) {
    const { metrics } = await session.send('Performance.getMetrics');
    const value = name => metrics.find(metric => metric.name === name).value;
    return { busy: value('TaskDuration'), at: value('Timestamp') };
}

// One cold load, `how`: 'local', 'throttled' or 'traced'. The time to the
// whole picture drawn; unless throttled, every file loaded with its encoding
// and the bytes that came over the wire (headers included) and the main
// thread's share of the pause; if traced, the longest task in the pause.
async function load(browser, url, how) {
    const context = await browser.createBrowserContext();
    const ended = new AbortController();
    const timeout = sleep(LOAD_TIMEOUT_MS, null, { signal: ended.signal }).then(() => {
        throw new Error(`no picture and title within ${LOAD_TIMEOUT_MS / 1000} s`);
    });
    timeout.catch(() => {}); // ended early, when the load has finished
    try {
        return await Promise.race([measure(context, url, how), timeout]);
    } finally {
        ended.abort();
        await context.close();
    }
}

// The longest task, in ms, of the page's main thread in a trace, among those
// that began between `from` and `to` (ms since the navigation began): tasks
// as DevTools' performance panel shows them, each with the microtasks that
// ran after it, where the rest of an async function goes on after an await.
function longestTask(trace, url, from, to) {
    const { traceEvents } = JSON.parse(Buffer.from(trace).toString());
    const start = traceEvents.find(
        event => event.name === 'navigationStart' && event.args?.data?.documentLoaderURL === url,
    );
    const durations = traceEvents
        .filter(event => event.pid === start.pid && event.tid === start.tid && event.ph === 'X')
        .filter(event => event.name === 'RunTask')
        .filter(event => event.ts >= start.ts + from * 1000 && event.ts < start.ts + to * 1000)
        .map(event => event.dur / 1000);
    return Math.max(0, ...durations);
}

async function measure(context, url, how) {
    const files = new Map();
    let session;
    const parrot = await ParrotPage.open(context, url, async page => {
        session = await page.createCDPSession();
        await session.send('Network.enable');
        await session.send('Performance.enable');
        if (how === 'throttled') {
            await session.send('Network.emulateNetworkConditions', THROTTLED);
        }
        if (how === 'traced') {
            await page.tracing.start({
                categories: ['disabled-by-default-devtools.timeline', 'blink.user_timing'],
            });
        }
        session.on('Network.responseReceived', ({ requestId, response }) => {
            const encoding = Object.entries(response.headers).find(
                ([name]) => name.toLowerCase() === 'content-encoding',
            );
            files.set(requestId, {
                file: new URL(response.url).pathname,
                encoding: encoding?.[1] ?? 'none',
            });
        });
        session.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
            files.get(requestId).bytes = encodedDataLength;
        });
    });
    const { painted } = await parrot.pictureShown();
    if (how === 'throttled') {
        return { drawn: painted };
    }
    if (how === 'traced') {
        await parrot.waitForScreen(TITLE_ROWS);
        const cleared = (await parrot.writes()).find(write => write.text.startsWith(CLEAR));
        return {
            longest: longestTask(await parrot.page.tracing.stop(), url, painted, cleared.time),
        };
    }
    await parrot.waitForScreen(OPENING_ROWS);
    const start = await mainThread(session);
    await sleep(SAMPLE_MS);
    const end = await mainThread(session);
    const sampled = await parrot.page.evaluate(() => performance.now());
    await parrot.waitForScreen(TITLE_ROWS);
    const cleared = (await parrot.writes()).find(write => write.text.startsWith(CLEAR));
    return {
        drawn: painted,
        // Left out where a busy machine made the sample run past the pause.
        busy: cleared.time > sampled ? (100 * (end.busy - start.busy)) / (end.at - start.at) : null,
        files: [...files.values()],
    };
}

const servers = await Promise.all(sites.map(root => serve(root)));
const chromium = await launch();
const results = sites.map(() => ({
    drawn: [],
    throttled: [],
    busy: [],
    longest: [],
    files: null,
    failed: [],
}));
try {
    await inTurn(loads, sites, async index => {
        const result = results[index];
        try {
            const local = await load(chromium.browser, servers[index].url, 'local');
            result.drawn.push(local.drawn);
            if (local.busy !== null) {
                result.busy.push(local.busy);
            }
            result.files ??= local.files;
            result.throttled.push(
                (await load(chromium.browser, servers[index].url, 'throttled')).drawn,
            );
            result.longest.push(
                (await load(chromium.browser, servers[index].url, 'traced')).longest,
            );
            process.stderr.write('.');
        } catch (error) {
            // A load that never finished, on a machine too busy: counted, not measured.
            result.failed.push(error.message);
        }
    });
} finally {
    await chromium.close();
    await Promise.all(servers.map(server => server.close()));
}

console.log(
    `Rounds: ${loads}, each three loads of every page with a cold cache: on localhost, throttled, and traced; ` +
        `load average ${loadavg()
            .map(average => average.toFixed(2))
            .join(' ')} at the end`,
);
sites.forEach((root, index) => {
    const { drawn, throttled, busy, longest, files, failed } = results[index];
    console.log(`\n${root}`);
    if (failed.length > 0) {
        console.log(`  Rounds that failed: ${failed.length} (${[...new Set(failed)].join('; ')})`);
    }
    if (files === null) {
        return;
    }
    const total = files.reduce((sum, { bytes }) => sum + bytes, 0);
    console.log(`  Navigation to the whole picture drawn, ms: ${range(drawn)}`);
    console.log(`  The same at 10 Mbit/s and 40 ms round trip, ms: ${range(throttled)}`);
    console.log(
        `  Main thread busy during the pause, % of the time: ${range(busy)} (${busy.length} samples)`,
    );
    console.log(`  Longest task from the picture drawn to the clear, ms: ${range(longest)}`);
    console.log('  Everything the page loads, as sent (headers included):');
    for (const { file, encoding, bytes } of files) {
        console.log(
            `    ${file.padEnd(20)} ${encoding.padEnd(5)} ${kilobytes(bytes).padStart(10)}`,
        );
    }
    console.log(`    ${'in all'.padEnd(26)} ${kilobytes(total).padStart(10)}`);
});
