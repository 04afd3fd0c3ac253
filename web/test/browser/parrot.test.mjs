// The page in Debian's Chromium and Firefox: what a user sees on the terminal
// widget, and the bytes the program wrote to it, from load to the end of the
// run; the keyboard alone, the screen reader's view, and a phone's screen.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import {
    BROWSERS,
    CLEAR,
    LEAD,
    OPENING,
    OPENING_ROWS,
    PAUSE_MS,
    PROMPT_END,
    ParrotPage,
    TITLE,
    TITLE_ROWS,
    echo,
    holdPause,
    launch,
    serve,
    waitInPage,
} from '@squawkorama/browsers/browser.mjs';
import { LINE_EDITS, answered, prompted } from './screens.mjs';

// Long enough after the last key for the program to have read and written
// all it will before the next read.
const SETTLE_MS = 500;

const axeSource = await readFile(
    createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
    'utf8',
);
// The program's bytes for `text`, as a string of Latin-1 characters.
const bytes = text => Buffer.from(text).toString('latin1');

let server;
before(async () => {
    server = await serve();
});
after(async () => {
    await server?.close();
});

for (const browserName of BROWSERS) {
    describe(browserName, () => testIn(browserName));
}

function testIn(browserName) {
    let browser;
    before(async () => {
        browser = await launch(browserName);
    });
    after(async () => {
        await browser?.close();
    });

    async function openParrot(t, prepare) {
        const parrot = await ParrotPage.open(browser.browser, server.url, prepare);
        t.after(async () => {
            await parrot.close();
            assert.deepEqual(parrot.errors, [], 'errors on the page');
        });
        return parrot;
    }

    test('the picture stays up through the pause, then the title screen alone asks, cursor after the prompt', async t => {
        // The pause is held until the test has seen the picture on the widget,
        // so that nothing here depends on how soon this machine loads it.
        const parrot = await openParrot(t, holdPause);
        await parrot.waitForScreen(OPENING_ROWS);
        const heldAt = await parrot.page.evaluate(() => performance.now());
        await sleep(SETTLE_MS);
        assert.deepEqual(
            (await parrot.screen()).rows,
            OPENING_ROWS,
            'the picture went before the pause ended',
        );
        const ended = await parrot.page.evaluate(() => ({
            timers: window.endPause(),
            at: performance.now(),
        }));
        assert.equal(
            ended.timers,
            1,
            `the program asked for ${ended.timers} pauses of ${PAUSE_MS} ms`,
        );
        await parrot.waitForScreen(TITLE_ROWS);
        assert.deepEqual((await parrot.screen()).cursor, PROMPT_END);
        assert.equal(await parrot.output(), OPENING + CLEAR + TITLE);

        const writes = (await parrot.writes()).filter(write => write.byProgram);
        const clearing = writes.findIndex(write => write.text.startsWith(CLEAR));
        assert.equal(
            writes
                .slice(0, clearing)
                .map(write => write.text)
                .join(''),
            OPENING,
        );
        assert.ok(
            writes[clearing - 1].time < heldAt,
            'the picture was written after the pause began',
        );
        assert.ok(
            writes[clearing].time >= ended.at,
            'the clear was written before the pause ended',
        );

        const pictureShown = (await parrot.screens()).filter(
            screen => screen.time < writes[clearing].time,
        );
        assert.deepEqual(pictureShown.at(-1).rows, OPENING_ROWS);
    });

    test('in the pause the picture is plain text over the widget, which stays out of view, drawing nothing, until the clear', async t => {
        const parrot = await openParrot(t, holdPause);
        await parrot.waitForScreen(OPENING_ROWS); // handed over to the widget
        await sleep(SETTLE_MS);
        const view = () =>
            parrot.page.evaluate(() => {
                const widget = document
                    .querySelector('#terminal > .terminal')
                    .getBoundingClientRect();
                return {
                    plainText: document.querySelector('#terminal > pre')?.textContent ?? null,
                    widgetInView: widget.right > 0 && widget.left < innerWidth,
                    drawn: document.querySelector('.xterm-rows').textContent.trim(),
                    rowsForScreenReaders: document.querySelectorAll(
                        '.xterm-accessibility-tree > div',
                    ).length,
                };
            });
        assert.deepEqual(await view(), {
            plainText: OPENING,
            widgetInView: false,
            drawn: '',
            rowsForScreenReaders: 0,
        });

        await parrot.page.evaluate(() => window.endPause());
        await parrot.waitForScreen(TITLE_ROWS);
        await waitInPage(parrot.page, () => document.querySelector('#terminal > pre') === null);
        const asking = await view();
        assert.equal(asking.plainText, null);
        assert.ok(asking.widgetInView, 'the widget is out of view at the prompt');
        assert.ok(
            asking.drawn.includes(TITLE_ROWS.at(-1).trim()),
            `the widget drew ${JSON.stringify(asking.drawn)}`,
        );
        assert.equal(asking.rowsForScreenReaders, 24);
    });

    test('a typed phrase is echoed, said three times with the squawk, and the run ends at Enter and runs again', async t => {
        const parrot = await openParrot(t);
        await parrot.waitForScreen(TITLE_ROWS);
        await parrot.type('POLLY WANTS A CRACKERS');
        await parrot.press('Backspace');
        await parrot.waitForScreen(prompted('POLLY WANTS A CRACKER'));
        assert.deepEqual((await parrot.screen()).cursor, { x: PROMPT_END.x + 21, y: PROMPT_END.y });

        await parrot.press('Enter');
        await parrot.waitForScreen(answered('POLLY WANTS A CRACKER', 'POLLY WANTS A CRACKER'));
        await sleep(SETTLE_MS);
        assert.equal(await parrot.hasEnded(), false, 'the run did not wait for Enter');

        await parrot.press('Enter');
        await parrot.waitForEnd();
        assert.equal(
            await parrot.page.$eval('#message', message => message.textContent),
            'The parrot has flown off.',
        );
        assert.equal(
            await parrot.output(),
            OPENING + CLEAR + TITLE + echo('POLLY WANTS A CRACKER'),
        );

        await parrot.page.click('#again');
        await parrot.waitForScreen(OPENING_ROWS);
        await parrot.waitForScreen(TITLE_ROWS);
        assert.equal(await parrot.hasEnded(), false);
    });

    describe('the longest line kept', () => {
        const cases = [
            {
                name: '255 characters are said whole, and the run waits for Enter',
                typed: 'a'.repeat(255),
                said: 'a'.repeat(255),
                waitsForEnter: true,
            },
            {
                name: '256 characters: the first 255 are said, and the run ends without waiting',
                typed: 'b'.repeat(255) + 'c',
                said: 'b'.repeat(255),
                waitsForEnter: false,
            },
        ];
        for (const { name, typed, said, waitsForEnter } of cases) {
            test(name, async t => {
                const parrot = await openParrot(t);
                await parrot.waitForScreen(TITLE_ROWS);
                await parrot.type(typed);
                await parrot.press('Enter');
                if (waitsForEnter) {
                    await sleep(SETTLE_MS);
                    assert.equal(await parrot.hasEnded(), false, 'the run did not wait for Enter');
                    await parrot.press('Enter');
                }
                await parrot.waitForEnd();

                assert.equal(await parrot.output(), OPENING + CLEAR + TITLE + echo(said));
                const { lines } = await parrot.screen();
                const shown = lines.slice(TITLE_ROWS.length - 1, TITLE_ROWS.length + 5);
                assert.deepEqual(shown, answered(typed, said).slice(TITLE_ROWS.length - 1));
            });
        }
    });

    describe('keys typed during the pause', () => {
        test('wait unseen, then show after the prompt, still to be edited', async t => {
            // The pause held until the keys are typed: Firefox over WebDriver
            // BiDi, on a busy machine, types slower than the pause lasts.
            const parrot = await openParrot(t, holdPause);
            await parrot.waitForScreen(OPENING_ROWS);
            await parrot.type('EARLY BIRX');
            await parrot.press('Backspace');
            await parrot.type('D');
            const typedDuringPause = await parrot.page.evaluate(
                clear =>
                    !window.writes.some(write => write.byProgram && write.text.startsWith(clear)),
                CLEAR,
            );
            assert.ok(typedDuringPause, 'the pause was over before the keys were typed');
            await parrot.page.evaluate(() => window.endPause());
            await parrot.waitForScreen(prompted('EARLY BIRD'));
            // Nothing typed shows before the title screen.
            const cleared = (await parrot.writes()).find(write =>
                write.text.startsWith(CLEAR),
            ).time;
            const picture = (await parrot.screens()).filter(screen => screen.time < cleared);
            assert.ok(picture.every(screen => !screen.rows.join('\n').includes('EARLY')));
            assert.deepEqual((await parrot.screen()).cursor, {
                x: PROMPT_END.x + 10,
                y: PROMPT_END.y,
            });
            await parrot.type('S');
            await parrot.press('Enter');
            await parrot.waitForScreen(answered('EARLY BIRDS', 'EARLY BIRDS'));
        });

        test('a line and the Enter after it carry the run to its end, in order', async t => {
            const parrot = await openParrot(t, holdPause);
            await parrot.waitForScreen(OPENING_ROWS);
            await parrot.type('HELLO');
            await parrot.press('Enter');
            await parrot.press('Enter');
            await parrot.page.evaluate(() => window.endPause());
            await parrot.waitForEnd();
            assert.deepEqual((await parrot.screen()).rows, answered('HELLO', 'HELLO'));
            assert.equal(await parrot.output(), OPENING + CLEAR + TITLE + echo('HELLO'));
        });
    });

    test('a paste arrives as if typed: its first line is learnt, the rest typed ahead', async t => {
        const parrot = await openParrot(t);
        await parrot.waitForScreen(TITLE_ROWS);
        await parrot.paste('PIECES OF EIGHT\nAHOY');
        const learnt = answered('PIECES OF EIGHT', 'PIECES OF EIGHT');
        learnt[learnt.length - 1] += 'AHOY';
        await parrot.waitForScreen(learnt);
        await sleep(SETTLE_MS);
        assert.equal(await parrot.hasEnded(), false, 'the run did not wait for Enter');

        await parrot.press('Enter');
        await parrot.waitForEnd();
        assert.equal(await parrot.output(), OPENING + CLEAR + TITLE + echo('PIECES OF EIGHT'));
    });

    describe('the line on the screen is the line the program reads', () => {
        for (const { name, keys, said, columns } of LINE_EDITS) {
            test(name, async t => {
                const parrot = await openParrot(t);
                await parrot.waitForScreen(TITLE_ROWS);
                for (const key of keys) {
                    await (/^(Backspace|Control\+.)$/.test(key)
                        ? parrot.press(key)
                        : parrot.type(key));
                }
                await parrot.waitForScreen(prompted(said));
                assert.deepEqual((await parrot.screen()).cursor, {
                    x: PROMPT_END.x + columns,
                    y: PROMPT_END.y,
                });
                await parrot.press('Enter');
                await parrot.waitForScreen(answered(said, said));
                assert.equal(await parrot.output(), OPENING + CLEAR + TITLE + bytes(echo(said)));
            });
        }

        test('Escape during the pause, then letters: the letters are typed', async t => {
            const parrot = await openParrot(t, holdPause);
            await parrot.waitForScreen(OPENING_ROWS);
            await parrot.press('Escape');
            await parrot.type('OK');
            await parrot.page.evaluate(() => window.endPause());
            await parrot.waitForScreen(prompted('OK'));
        });
    });

    test('Ctrl-D on an empty line ends the input: the parrot says nothing and ends at once', async t => {
        const parrot = await openParrot(t);
        await parrot.waitForScreen(TITLE_ROWS);
        await parrot.press('Control+D');
        await parrot.waitForEnd();
        assert.equal(await parrot.output(), OPENING + CLEAR + TITLE + echo(''));
    });

    describe('Ctrl-C', () => {
        for (const when of ['during the pause', 'at the prompt']) {
            test(`${when}: ^C is shown, the run ends at once and offers to run again`, async t => {
                const parrot = await openParrot(
                    t,
                    when === 'during the pause' ? holdPause : undefined,
                );
                await parrot.waitForScreen(when === 'at the prompt' ? TITLE_ROWS : OPENING_ROWS);
                await parrot.type('HELLO');
                await parrot.press('Control+C');
                await parrot.waitForEnd();
                await parrot.page.evaluate(() => window.endPause?.());
                // On the widget, in view, the plain text gone.
                await waitInPage(
                    parrot.page,
                    () => document.querySelector('#terminal > pre') === null,
                );
                const interrupted = (await parrot.screen()).rows;
                assert.match(interrupted.at(-1), /\^C$/);
                assert.equal(
                    await parrot.page.$eval('#message', message => message.textContent),
                    'The parrot was interrupted.',
                );
                assert.equal(await parrot.page.evaluate(() => document.activeElement.id), 'again');
                // Nothing more from the run, even after its pause.
                await sleep(PAUSE_MS + SETTLE_MS);
                assert.deepEqual((await parrot.screen()).rows, interrupted);

                await parrot.press('Enter');
                await parrot.waitForScreen(TITLE_ROWS);
                await parrot.type('AGAIN');
                await parrot.press('Enter');
                await parrot.waitForScreen(answered('AGAIN', 'AGAIN'));
            });
        }

        test('with a selection copies it and goes on', async t => {
            const parrot = await openParrot(t);
            await parrot.waitForScreen(TITLE_ROWS);
            await parrot.type('X');
            await parrot.page.evaluate(() => {
                window.copied = [];
                document.addEventListener('copy', event =>
                    window.copied.push(event.clipboardData.getData('text/plain')),
                );
                window.terminal.selectAll();
            });
            await parrot.press('Control+C');
            await sleep(SETTLE_MS);
            assert.equal(await parrot.hasEnded(), false);
            const [copied] = await parrot.page.evaluate(() => window.copied);
            assert.match(copied, /KELDERWICK|THE PARROT/);
        });
    });

    describe('keyboard alone', () => {
        test('Tab and Shift-Tab are left to the browser, to leave the terminal, and the line takes neither', async t => {
            const parrot = await openParrot(t);
            await parrot.waitForScreen(TITLE_ROWS);
            await parrot.page.evaluate(() => {
                window.tabsKept = [];
                window.addEventListener('keydown', event => {
                    if (event.key === 'Tab') {
                        window.tabsKept.push(event.defaultPrevented);
                    }
                });
            });
            await parrot.type('AB');
            await parrot.press('Tab');
            // Nothing on the page but the terminal takes the focus while the
            // parrot asks: it goes on to the browser's own controls.
            await parrot.page.evaluate(() => window.terminal.focus());
            await parrot.press('Shift+Tab');
            assert.deepEqual(await parrot.page.evaluate(() => window.tabsKept), [false, false]);
            await sleep(SETTLE_MS);
            assert.deepEqual((await parrot.screen()).rows, prompted('AB'));
            assert.match(
                await parrot.page.$eval('#keys', keys => keys.textContent),
                /Tab leaves the terminal/,
            );
        });

        test('at the end Run again has the focus, Tab from the terminal reaches it, and a new run takes the focus back', async t => {
            const parrot = await openParrot(t);
            await parrot.waitForScreen(TITLE_ROWS);
            await parrot.type('C');
            await parrot.press('Enter');
            await parrot.press('Enter');
            await parrot.waitForEnd();
            assert.equal(await parrot.page.evaluate(() => document.activeElement.id), 'again');
            await parrot.page.evaluate(() => window.terminal.focus());
            await parrot.press('Tab');
            assert.equal(await parrot.page.evaluate(() => document.activeElement.id), 'again');
            await parrot.press('Enter');
            await parrot.waitForScreen(TITLE_ROWS);
            assert.equal(
                await parrot.page.evaluate(
                    () => document.activeElement === window.terminal.textarea,
                ),
                true,
            );
        });
    });

    test('axe-core finds no violations at the picture, the prompt and the end', async t => {
        const parrot = await openParrot(t, holdPause);
        const check = async point => {
            await parrot.page.evaluate(axeSource);
            const { violations } = await parrot.page.evaluate(() => window.axe.run());
            assert.deepEqual(
                violations.map(
                    violation =>
                        `${violation.id}: ${violation.nodes.map(node => node.target).join(', ')}`,
                ),
                [],
                `at ${point}`,
            );
        };
        await parrot.waitForScreen(OPENING_ROWS);
        await check('the picture');
        await parrot.page.evaluate(() => window.endPause());
        await parrot.waitForScreen(TITLE_ROWS);
        await check('the prompt');
        await parrot.type('HELLO');
        await parrot.press('Enter');
        await parrot.press('Enter');
        await parrot.waitForEnd();
        await check('the end');
    });

    if (browserName === 'chromium') {
        test("the accessibility tree holds the prompt, the parrot's three lines, said once, and the end", async t => {
            // What live regions add, as a screen reader says it: each change's new text.
            const parrot = await openParrot(t, page =>
                page.evaluateOnNewDocument(() => {
                    window.heard = [];
                    const said = new Map();
                    new MutationObserver(records => {
                        for (const { target } of records) {
                            const element =
                                target.nodeType === Node.ELEMENT_NODE
                                    ? target
                                    : target.parentElement;
                            const region = element?.closest('[aria-live]');
                            const text = region?.textContent ?? '';
                            const old = said.get(region) ?? '';
                            if (region && text !== old) {
                                said.set(region, text);
                                window.heard.push(
                                    text.startsWith(old) ? text.slice(old.length) : text,
                                );
                            }
                        }
                    }).observe(document, { subtree: true, childList: true, characterData: true });
                }),
            );
            // The names in Chromium's accessibility tree, once `wanted` finds what it wants in them.
            const exposed = async wanted => {
                const deadline = Date.now() + 10000;
                for (;;) {
                    const names = [];
                    const walk = node => {
                        if (node.name) {
                            names.push(node.name);
                        }
                        node.children?.forEach(walk);
                    };
                    walk(await parrot.page.accessibility.snapshot({ interestingOnly: false }));
                    if (wanted(names) || Date.now() > deadline) {
                        return names;
                    }
                    await sleep(100);
                }
            };
            await parrot.waitForScreen(TITLE_ROWS);
            const prompt = TITLE_ROWS.at(-1).trim();
            const asking = await exposed(names => names.some(name => name.includes(prompt)));
            assert.ok(
                asking.some(name => name.includes(prompt)),
                `the prompt "${prompt}" is exposed`,
            );
            // And said when asked: the live region that says it holds it.
            assert.match(
                await parrot.page.$eval(
                    '#asking',
                    live => `${live.getAttribute('aria-live')}: ${live.textContent}`,
                ),
                /^polite: .*WHAT DO YOU WANT TO LEARN THE PARROT TO SAY:$/,
            );

            await parrot.type('HELLO');
            await parrot.press('Enter');
            const saying = `${LEAD.trim()} HELLO`;
            const said = names => names.filter(name => name.includes(saying)).length >= 3;
            assert.ok(said(await exposed(said)), 'the three lines are exposed');
            await sleep(SETTLE_MS);
            const heard = (await parrot.page.evaluate(() => window.heard)).join('\n');
            assert.equal(
                heard.split(saying).length - 1,
                3,
                `the three lines said as often: ${JSON.stringify(heard)}`,
            );
            assert.equal(
                heard.split(prompt).length - 1,
                1,
                `the prompt said as often: ${JSON.stringify(heard)}`,
            );

            await parrot.press('Enter');
            await parrot.waitForEnd();
            const ending = await exposed(names => names.includes('The parrot has flown off.'));
            assert.ok(ending.includes('The parrot has flown off.'));
        });

        describe('before the terminal widget has loaded', () => {
            test('the picture shows as plain text, the widget gets it once, and keys typed meanwhile wait for the prompt', async t => {
                // The widget held back until past the pause, as on a slow line.
                let release;
                const held = new Promise(resolve => {
                    release = resolve;
                });
                let prepared;
                const preparing = new Promise(resolve => {
                    prepared = resolve;
                });
                const opened = ParrotPage.open(browser.browser, server.url, async page => {
                    // As on a first visit, the widget from the server, not the service worker.
                    await page.setBypassServiceWorker(true);
                    await page.setRequestInterception(true);
                    page.on('request', async request => {
                        if (new URL(request.url()).pathname === '/xterm.mjs') {
                            await held;
                        }
                        await request.continue();
                    });
                    prepared(page);
                });
                const page = await preparing;
                t.after(async () => {
                    release();
                    const parrot = await opened;
                    await parrot.close();
                    assert.deepEqual(parrot.errors, [], 'errors on the page');
                });
                await waitInPage(page, text => window.earlyViews.at(-1)?.text === text, OPENING);
                await page.keyboard.type('EARLY BIRX');
                await page.keyboard.press('Backspace');
                await page.keyboard.press('Escape');
                await page.keyboard.type('D');
                await page.evaluate(() => {
                    const clipboardData = new DataTransfer();
                    clipboardData.setData('text/plain', ' TOO');
                    document.body.dispatchEvent(
                        new ClipboardEvent('paste', { clipboardData, bubbles: true }),
                    );
                });
                await sleep(PAUSE_MS + 300); // the clear and the title are written meanwhile
                assert.ok(
                    await page.evaluate(() => window.terminal === undefined),
                    'the widget was not held back',
                );
                release();

                const parrot = await opened;
                await parrot.waitForScreen(prompted('EARLY BIRD TOO'));
                assert.deepEqual((await parrot.screen()).cursor, {
                    x: PROMPT_END.x + 14,
                    y: PROMPT_END.y,
                });
                assert.equal(
                    await parrot.output(),
                    OPENING + CLEAR + TITLE,
                    'the output was not written once, whole',
                );
                // Plain text cannot clear the screen: it kept the picture until the widget came.
                for (const { text } of await parrot.earlyViews()) {
                    assert.ok(
                        OPENING.startsWith(text),
                        `the plain text showed ${JSON.stringify(text)}`,
                    );
                }
                // The plain text goes once the widget has parsed its first write,
                // however long that takes on a busy machine.
                await waitInPage(page, () => document.querySelector('#terminal > pre') === null);

                await parrot.press('Enter');
                await parrot.waitForScreen(answered('EARLY BIRD TOO', 'EARLY BIRD TOO'));
            });

            test('keys typed all through its start, on a slow processor, reach the prompt in order', async t => {
                const parrot = await openParrot(t, async page => {
                    const session = await page.createCDPSession();
                    await session.send('Emulation.setCPUThrottlingRate', { rate: 6 });
                });
                await waitInPage(
                    parrot.page,
                    text => window.earlyViews.at(-1)?.text === text,
                    OPENING,
                );
                const typed = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
                await parrot.page.keyboard.type(typed, { delay: 30 });
                await parrot.waitForScreen(prompted(typed));
            });
        });

        describe('on a phone', () => {
            const phone = (width, height = 800) => ({
                width,
                height,
                isMobile: true,
                hasTouch: true,
                deviceScaleFactor: 3,
            });
            // The terminal's size and place on the page, and whether the widget wrapped any line.
            const layout = parrot =>
                parrot.page.evaluate(() => {
                    const box = document.getElementById('terminal');
                    const style = getComputedStyle(box);
                    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
                    const buffer = window.terminal.buffer.active;
                    let wrapped = false;
                    for (let y = 0; y < buffer.length; y++) {
                        wrapped ||= buffer.getLine(y).isWrapped;
                    }
                    return {
                        scrollWidth: document.documentElement.scrollWidth,
                        clientWidth: document.documentElement.clientWidth,
                        right: screen.right,
                        // The room in the terminal's box beside its columns.
                        room:
                            box.clientWidth -
                            parseFloat(style.paddingLeft) -
                            parseFloat(style.paddingRight) -
                            screen.width,
                        columns: window.terminal.cols,
                        fontSize: window.terminal.options.fontSize,
                        wrapped,
                    };
                });
            // The screen's lines, rows joined where the widget wrapped them, down to the last written.
            const lines = async parrot => {
                const shown = (await parrot.screen()).lines;
                while (shown.length > 0 && shown.at(-1) === '') {
                    shown.pop();
                }
                return shown;
            };
            const waitForLines = async (parrot, expected) => {
                await waitInPage(
                    parrot.page,
                    async wanted => {
                        const shown = (await window.currentScreen()).lines;
                        while (shown.length > 0 && shown.at(-1) === '') {
                            shown.pop();
                        }
                        return JSON.stringify(shown) === wanted;
                    },
                    JSON.stringify(expected),
                ).catch(async error => {
                    assert.deepEqual(await lines(parrot), expected, error.message);
                });
            };
            // Where the cursor is after `typed` at the prompt, at `columns` a row.
            const cursorAfter = (typed, columns) => {
                const end = PROMPT_END.x + typed.length;
                return { x: end % columns, y: PROMPT_END.y + Math.floor(end / columns) };
            };
            // A tenth of a pixel more font on 50 columns of monospace (0.6 ems each) is 3 pixels.
            const FONT_STEP_ROOM = 3.1;
            const PHRASE = 'PIECES OF EIGHT, PIECES OF SILVER';

            const widths = [
                { width: 320, fontSize: 'as large as fits' },
                { width: 360, fontSize: 'as large as fits' },
                { width: 393, fontSize: 'at least 12 px' },
                { width: 412, fontSize: 'at least 12 px' },
            ];
            for (const { width, fontSize } of widths) {
                test(`${width} pixels wide: the picture unwrapped, the font ${fontSize}, a long phrase typed, erased and typed again after a tap`, async t => {
                    const parrot = await openParrot(t, page => page.setViewport(phone(width)));
                    await parrot.waitForScreen(OPENING_ROWS);
                    const shown = await layout(parrot);
                    assert.ok(
                        shown.scrollWidth <= shown.clientWidth,
                        `the page scrolls sideways: ${shown.scrollWidth} > ${shown.clientWidth}`,
                    );
                    assert.ok(
                        shown.right <= shown.clientWidth,
                        `the terminal ends at ${shown.right} of ${shown.clientWidth}`,
                    );
                    assert.equal(shown.wrapped, false, 'the picture wrapped');
                    assert.ok(shown.columns >= 50, `${shown.columns} columns`);
                    if (fontSize === 'at least 12 px') {
                        assert.ok(shown.fontSize >= 12, `a font of ${shown.fontSize} px`);
                    } else {
                        assert.equal(shown.columns, 50);
                        assert.ok(
                            shown.room < FONT_STEP_ROOM,
                            `${shown.room} px to spare at ${shown.fontSize} px`,
                        );
                    }

                    await parrot.waitForScreen(TITLE_ROWS);
                    await parrot.page.evaluate(() => document.activeElement.blur());
                    const box = await (await parrot.page.$('.xterm-screen')).boundingBox();
                    await parrot.page.touchscreen.tap(
                        box.x + box.width / 2,
                        box.y + box.height / 2,
                    );
                    await parrot.type(PHRASE);
                    await waitForLines(parrot, prompted(PHRASE));
                    assert.equal(
                        (await layout(parrot)).wrapped,
                        true,
                        "the phrase fitted on the prompt's row",
                    );
                    assert.deepEqual(
                        (await parrot.screen()).cursor,
                        cursorAfter(PHRASE, shown.columns),
                    );

                    for (let count = 0; count < PHRASE.length; count++) {
                        await parrot.press('Backspace');
                    }
                    await parrot.waitForScreen(TITLE_ROWS);
                    assert.deepEqual((await parrot.screen()).cursor, PROMPT_END);

                    await parrot.type('PIECES OF EIGHT, PIECES OF GOLD');
                    await parrot.press('Control+W');
                    await parrot.type('SILVER');
                    await waitForLines(parrot, prompted(PHRASE));
                    assert.deepEqual(
                        (await parrot.screen()).cursor,
                        cursorAfter(PHRASE, shown.columns),
                    );
                    await parrot.press('Enter');
                    await waitForLines(parrot, answered(PHRASE, PHRASE));
                    assert.equal(await parrot.output(), OPENING + CLEAR + TITLE + echo(PHRASE));
                });
            }

            test('turned to landscape and back while typing: the terminal fits again, and the screen and the line are kept', async t => {
                const parrot = await openParrot(t, page => page.setViewport(phone(412)));
                await parrot.waitForScreen(TITLE_ROWS);
                await parrot.type(PHRASE);
                await waitForLines(parrot, prompted(PHRASE));

                await parrot.page.setViewport(phone(915, 412));
                await waitInPage(parrot.page, () => window.terminal.cols === 80);
                assert.equal((await layout(parrot)).fontSize, 15);
                await parrot.waitForScreen(prompted(PHRASE));
                assert.deepEqual((await parrot.screen()).cursor, cursorAfter(PHRASE, 80));

                await parrot.page.setViewport(phone(412));
                await waitInPage(parrot.page, () => window.terminal.cols === 50);
                await waitForLines(parrot, prompted(PHRASE));
                assert.deepEqual((await parrot.screen()).cursor, cursorAfter(PHRASE, 50));
                for (let count = 0; count < 'SILVER'.length; count++) {
                    await parrot.press('Backspace');
                }
                await parrot.type('GOLD');
                await parrot.press('Enter');
                const said = PHRASE.replace('SILVER', 'GOLD');
                await waitForLines(parrot, answered(said, said));
                assert.equal(await parrot.output(), OPENING + CLEAR + TITLE + echo(said));
            });
        });
    }
}
