// Measures the web page in headless Chromium, served from localhost, each
// load with a cold cache: how soon the whole picture is drawn, how much the
// page loads, and how busy the page's main thread is while the picture waits.
//
//     node bench/web_page.mjs [loads]
//
// Needs the wasm preset's build and `npm ci --prefix web`.
import { setTimeout as sleep } from 'node:timers/promises';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { OPENING_ROWS, PAUSE_MS, ParrotPage, TITLE_ROWS, launch, serve } from '../web/test/browser.mjs';

const loads = Number(process.argv[2] ?? 10);
// Well inside the pause, clear of its start and its end.
const SAMPLE_MS = PAUSE_MS - 400;

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = values => `median ${median(values).toFixed(1)}, min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)}`;
const kilobytes = bytes => `${(bytes / 1024).toFixed(1)} KB`;

// Milliseconds from the start of the navigation to the frame that drew the whole picture.
function pictureDrawn(parrot) {
    return parrot.page.evaluate(async expected => {
        for (;;) {
            const shown = window.screens.find(screen => JSON.stringify(screen.rows) === expected);
            if (shown?.painted !== undefined) {
                return shown.painted;
            }
            await new Promise(resolve => setTimeout(resolve, 20));
        }
    }, JSON.stringify(OPENING_ROWS));
}

// Seconds the renderer's main thread has spent on tasks, and its clock.
async function mainThread(session) {
    const { metrics } = await session.send('Performance.getMetrics');
    const value = name => metrics.find(metric => metric.name === name).value;
    return { busy: value('TaskDuration'), at: value('Timestamp') };
}

const server = await serve();
const chromium = await launch();
const drawn = [];
const busy = [];
let transferred;
try {
    for (let load = 0; load < loads; load++) {
        const context = await chromium.browser.createBrowserContext();
        const responses = [];
        let session;
        const parrot = await ParrotPage.open(context, server.url, async page => {
            page.on('response', response => responses.push(response));
            session = await page.createCDPSession();
            await session.send('Performance.enable');
        });
        drawn.push(await pictureDrawn(parrot));

        const start = await mainThread(session);
        await sleep(SAMPLE_MS);
        const end = await mainThread(session);
        const titleShown = await parrot.page.evaluate(() => window.screens.at(-1).rows.length !== 23);
        if (titleShown) {
            throw new Error('the sample ran past the pause');
        }
        busy.push((100 * (end.busy - start.busy)) / (end.at - start.at));

        if (transferred === undefined) {
            await parrot.waitForScreen(TITLE_ROWS);
            transferred = [];
            for (const response of responses) {
                const body = await response.buffer();
                transferred.push({
                    file: new URL(response.url()).pathname,
                    raw: body.length,
                    gzip: gzipSync(body, { level: 9 }).length,
                    brotli: brotliCompressSync(body, {
                        params: { [constants.BROTLI_PARAM_QUALITY]: 11 },
                    }).length,
                });
            }
        }
        await context.close();
    }
} finally {
    await chromium.close();
    await server.close();
}

const total = key => transferred.reduce((sum, file) => sum + file[key], 0);
console.log(`Loads, each with a cold cache: ${loads}`);
console.log(`Navigation to the whole picture drawn, ms: ${range(drawn)}`);
console.log(`Main thread busy during the pause, % of the time: ${range(busy)}`);
console.log('Everything the page loads:');
for (const { file, raw, gzip, brotli } of transferred) {
    console.log(`  ${file.padEnd(20)} ${kilobytes(raw).padStart(10)} ${kilobytes(gzip).padStart(10)} gzip -9 ${kilobytes(brotli).padStart(10)} brotli`);
}
console.log(`  ${'in all'.padEnd(20)} ${kilobytes(total('raw')).padStart(10)} ${kilobytes(total('gzip')).padStart(10)} gzip -9 ${kilobytes(total('brotli')).padStart(10)} brotli`);
