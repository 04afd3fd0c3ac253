// Waiting for a condition, with a deadline that only fails: on a busy
// machine everything takes longer, and nothing here depends on how long.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { codePoints } from './texts.mjs';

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

// Whether the page is still loading: its document not yet complete, or
// replaced while the question was asked.
function stillLoading(page, error) {
    if (/Execution context was destroyed|Cannot find context/u.test(error.message)) {
        return true;
    }
    return page.evaluate(() => document.readyState !== 'complete').catch(() => true);
}

// Resolves with the first value of `predicate(...args)`, run in the page,
// that is not false, null or undefined. Puppeteer's waitForFunction polls
// with a function that Firefox ESR 140 compiles with Function(), which the
// page's Content-Security-Policy blocks; an evaluate is not blocked. A
// predicate that throws while the page loads is not true yet; once it has
// loaded, its error fails the wait at once.
export function waitInPage(page, predicate, ...args) {
    return waitFor(
        async () => {
            try {
                return await page.evaluate(predicate, ...args);
            } catch (error) {
                if (await stillLoading(page, error)) {
                    return false;
                }
                throw new Error(`${predicate} failed: ${error.message}`, { cause: error });
            }
        },
        { what: `${predicate}` },
    );
}

// Resolves once `readRows()` gives `rows`, the rows of a screen; past the
// deadline, fails with the rows it gave last against those awaited, and
// what `context()` adds.
export async function waitForRows(readRows, rows, { timeout = DEADLINE_MS, context } = {}) {
    const expected = JSON.stringify(rows);
    let shown = [];
    await waitFor(
        async () => {
            shown = await readRows();
            return JSON.stringify(shown) === expected;
        },
        {
            timeout,
            every: 10,
            failure: async () => {
                try {
                    assert.deepEqual(shown.map(codePoints), rows.map(codePoints));
                } catch (error) {
                    error.message = `timed out waiting for the screen's rows; ${
                        (await context?.()) ?? ''
                    }\n${error.message}`;
                    return error;
                }
                return undefined; // equal only now: the general time-out
            },
        },
    );
}
