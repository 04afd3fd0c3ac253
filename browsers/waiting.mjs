// Waiting for a condition, with a deadline that only fails: on a busy
// machine everything takes longer, and nothing here depends on how long.
import { setTimeout as sleep } from 'node:timers/promises';

export const DEADLINE_MS = 30000;

// Resolves with the first value of `condition()` that is not false, null or
// undefined, asking again every `every` ms; past `timeout` ms, fails with
// `failure(last value)`'s error, or one that names `what`.
export async function waitFor(
    condition,
    { what = `${condition}`, timeout = DEADLINE_MS, every = 20, failure } = {},
) {
    const deadline = Date.now() + timeout;
    for (;;) {
        const value = await condition();
        if (value !== false && value !== null && value !== undefined) {
            return value;
        }
        if (Date.now() > deadline) {
            throw (await failure?.(value)) ?? new Error(`timed out waiting for ${what}`);
        }
        await sleep(every);
    }
}

// Resolves with the first value of `predicate(...args)`, run in the page,
// that is not false, null or undefined. Puppeteer's waitForFunction polls
// with a function that Firefox ESR 140 compiles with Function(), which the
// page's Content-Security-Policy blocks; an evaluate is not blocked. A
// predicate that throws, as before the page has loaded, is not true yet.
export function waitInPage(page, predicate, ...args) {
    return waitFor(() => page.evaluate(predicate, ...args).catch(() => false), {
        what: `${predicate}`,
    });
}
