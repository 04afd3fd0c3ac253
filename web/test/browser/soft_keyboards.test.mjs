// Phones' soft keyboards and input methods on the page, in Chromium, Firefox
// and WebKitGTK: for each sequence (soft_keyboards/), the screen before Enter
// and the line the program gets, compared character by character as code
// points (a no-break space looks like a space on the screen).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
    ParrotPage,
    bytesOf,
    echo,
    launch,
    screenRows,
    serve,
    waitFor,
    TITLE_ROWS,
} from '@squawkorama/browsers/browser.mjs';
import { WebKit } from '@squawkorama/browsers/webkit.mjs';
import { answered, prompted } from './screens.mjs';
import { androidCases, playOnField } from './soft_keyboards/android.mjs';
import { imeCases } from './soft_keyboards/input_methods.mjs';
import { editInField, iphoneCases, pressed } from './soft_keyboards/iphone.mjs';

// Every case, by keyboard. A case that an engine cannot play names the
// engines it is played in, and says why.
const CASES = [
    ...androidCases.map(({ name, changes, line }) => ({
        name: `Android keyboard: ${name}`,
        steps: changes.map(change => ({ android: change })),
        line,
    })),
    ...iphoneCases.map(({ name, ...played }) => ({ name: `iPhone keyboard: ${name}`, ...played })),
    ...imeCases.map(({ name, steps, line }) => ({
        name: `input method through CDP (Chromium only: CDP is Chromium's own protocol): ${name}`,
        steps: steps.map(step => ({ inputMethod: step })),
        line,
        engines: ['chromium'],
    })),
];

// Each engine: started once, and a page of the parrot opened for each case
// with what the cases need of it: scripts run in the page, keys typed and
// pressed through the browser's driver, and in Chromium its input methods.
const ENGINES = {
    chromium: puppeteerEngine('chromium'),
    firefox: puppeteerEngine('firefox'),
    webkit: async () => {
        const webkit = await WebKit.launch();
        return {
            async open(url) {
                const page = await webkit.newPage();
                await page.goto(url);
                return page;
            },
            close: () => webkit.close(),
        };
    },
};

function puppeteerEngine(name) {
    return async () => {
        const browser = await launch(name);
        return {
            async open(url) {
                const parrot = await ParrotPage.open(browser.browser, url);
                let session = null;
                return {
                    evaluate: (script, ...args) => parrot.page.evaluate(script, ...args),
                    type: text => parrot.page.keyboard.type(text),
                    press: keys => parrot.press(keys),
                    async inputMethod(step) {
                        session ??= await parrot.page.createCDPSession();
                        if (step.commit !== undefined) {
                            await session.send('Input.insertText', { text: step.commit });
                        } else {
                            const { length } = step.compose;
                            await session.send('Input.imeSetComposition', {
                                text: step.compose,
                                selectionStart: length,
                                selectionEnd: length,
                            });
                        }
                    },
                    async close() {
                        await parrot.close();
                        assert.deepEqual(parrot.errors, [], 'errors on the page');
                    },
                };
            },
            close: () => browser.close(),
        };
    };
}

async function play(page, step) {
    if (step.keys !== undefined) {
        await page.type(step.keys);
    } else if (step.press !== undefined) {
        await page.press(step.press);
    } else if (step.android !== undefined) {
        await page.evaluate(playOnField, step.android);
    } else if (step.edit !== undefined) {
        await page.evaluate(editInField, step.edit);
    } else {
        await page.inputMethod(step.inputMethod);
    }
    // A keyboard's next change comes in a task of its own.
    await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 0)));
}

// Run in the page: from now on, what the program writes (bytes, apart from
// the page's echo, which is text) is kept as Latin-1 characters.
function recordProgramOutput() {
    const terminal = window.terminal;
    const write = terminal.write.bind(terminal);
    window.programOutput = '';
    terminal.write = (data, callback) => {
        if (data instanceof Uint8Array) {
            window.programOutput += String.fromCharCode(...data);
        }
        write(data, callback);
    };
}

// Characters beyond ASCII written as their code points: a no-break space is
// not a space.
const codePoints = text =>
    text.replace(/[^\x20-\x7e]/gu, character => `\\u{${character.codePointAt(0).toString(16)}}`);

async function waitForRows(page, expected) {
    const wanted = JSON.stringify(expected);
    await waitFor(async () => JSON.stringify(await page.evaluate(screenRows)) === wanted, {
        failure: async () => {
            const rows = await page.evaluate(screenRows);
            assert.deepEqual(rows.map(codePoints), expected.map(codePoints), 'timed out');
        },
    });
}

for (const [engine, start] of Object.entries(ENGINES)) {
    describe(`soft keyboards and input methods, in ${engine}`, () => {
        let server;
        let browser;
        before(async () => {
            server = await serve();
            browser = await start();
        });
        after(async () => {
            await browser?.close();
            await server?.close();
        });

        const played = CASES.filter(({ engines }) => engines?.includes(engine) ?? true);
        for (const { name, steps, enter = pressed('Enter'), line } of played) {
            test(name, async t => {
                const page = await browser.open(server.url);
                t.after(() => page.close());
                await waitForRows(page, TITLE_ROWS);
                await waitFor(
                    () => page.evaluate(() => document.activeElement === window.terminal.textarea),
                    { what: 'the focus on the terminal' },
                );
                await page.evaluate(recordProgramOutput);
                for (const step of steps) {
                    await play(page, step);
                }
                // The screen shows the line before Enter, and the program gets it.
                await waitForRows(page, prompted(line));
                await play(page, enter);
                await waitForRows(page, answered(line));
                const output = await page.evaluate(() => window.programOutput);
                assert.equal(codePoints(output), codePoints(bytesOf(echo(line))));
            });
        }
    });
}
