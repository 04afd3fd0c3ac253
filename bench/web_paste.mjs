// Measures a paste of 1 MB at the page's prompt in headless Chromium: the time
// until it is echoed and the parrot has said it, and the longest task on the
// page's main thread meanwhile.
//
//     node bench/web_paste.mjs [rounds] [site folder ...]
//
// Given two or more built sites (by default build/wasm/site alone), it pastes
// into each in turn, so that the machine's load falls alike on each. Needs the
// wasm preset's build and `npm ci`.
import { launch, serve, waitFor } from '@squawkorama/browsers/browser.mjs';
import { commandLine, inTurn, median } from './rounds.mjs';

const { rounds, sites } = commandLine(5);
const servers = await Promise.all(sites.map(root => serve(root)));
const browser = await launch('chromium');

// One paste, from the dispatch of its event; times in ms.
async function pasteOnce(server) {
    const page = await browser.browser.newPage();
    await page.evaluateOnNewDocument(() => {
        window.longTasks = [];
        new PerformanceObserver(list => window.longTasks.push(...list.getEntries())).observe({
            type: 'longtask',
        });
    });
    await page.goto(server.url);
    const asking = () =>
        page.evaluate(() => {
            const buffer = window.terminal?.buffer?.active;
            return buffer
                ?.getLine(buffer.baseY + buffer.cursorY)
                ?.translateToString(true)
                .includes('SAY:');
        });
    await waitFor(asking, { what: 'the prompt' });
    const result = await page.evaluate(async () => {
        const terminal = window.terminal;
        const typed = 'POLLY WANTS A CRACKER '.repeat(50000).slice(0, (1 << 20) - 1);
        let said;
        const start = performance.now();
        terminal.onWriteParsed(() => {
            const buffer = terminal.buffer.active;
            for (let y = Math.max(0, buffer.length - 6); y < buffer.length; y++) {
                const row = buffer.getLine(y).translateToString(true);
                said ??= row.includes('BWAAAA') ? performance.now() - start : undefined;
            }
        });
        window.longTasks.length = 0;
        const clipboardData = new DataTransfer();
        clipboardData.setData('text/plain', `${typed}\n`);
        terminal.textarea.dispatchEvent(
            new ClipboardEvent('paste', { clipboardData, bubbles: true, cancelable: true }),
        );
        while (said === undefined && performance.now() - start < 60000) {
            await new Promise(resolve => setTimeout(resolve, 20));
        }
        await new Promise(resolve => setTimeout(resolve, 300)); // for the last long task's report
        const tasks = window.longTasks.map(task => task.duration);
        return { said, longest: Math.max(0, ...tasks) };
    });
    await page.close();
    return result;
}

const results = sites.map(() => []);
await inTurn(rounds, sites, async index => {
    results[index].push(await pasteOnce(servers[index]));
});
await browser.close();
await Promise.all(servers.map(server => server.close()));

sites.forEach((root, index) => {
    if (sites.length > 1) {
        console.log(`\n${root}`);
    }
    for (const [name, key] of [
        ['Echoed and said', 'said'],
        ['Longest task', 'longest'],
    ]) {
        const values = results[index].map(result => result[key] ?? Infinity);
        console.log(
            `${name}, ms: median ${median(values).toFixed(0)}, min ${Math.min(...values).toFixed(0)}, max ${Math.max(...values).toFixed(0)}`,
        );
    }
});
