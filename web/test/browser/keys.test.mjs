// The keys on the page, in Debian's Chromium and Firefox: the line edited at
// the prompt is the line the program reads, Ctrl-C interrupts or copies, and
// the keyboard alone moves through the page.
import assert from 'node:assert/strict';
import { describe } from 'node:test';
import { holdPause, waitInPage } from '@squawkorama/browsers/browser.mjs';
import { OPENING_ROWS, PROMPT_END, TITLE_ROWS } from '@squawkorama/browsers/texts.mjs';
import { inEachEngine } from './fixture.mjs';
import { LINE_EDITS, answered, prompted, wholeRun } from './screens.mjs';

inEachEngine(import.meta.url, (browser, test) => {
    describe('the line on the screen is the line the program reads', () => {
        for (const { name, keys, said, columns } of LINE_EDITS) {
            test(name, async t => {
                const parrot = await browser.openParrot(t);
                await parrot.waitForScreen(TITLE_ROWS);
                for (const key of keys) {
                    await (/^(Backspace|Control\+.)$/u.test(key)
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
                assert.equal(await parrot.output(), wholeRun(said));
            });
        }

        test('Escape during the pause, then letters: the letters are typed', async t => {
            const parrot = await browser.openParrot(t, holdPause);
            await parrot.waitForScreen(OPENING_ROWS);
            await parrot.press('Escape');
            await parrot.type('OK');
            await parrot.page.evaluate(() => window.endPause());
            await parrot.waitForScreen(prompted('OK'));
        });
    });

    describe('Ctrl-C', () => {
        for (const when of ['during the pause', 'at the prompt']) {
            test(`${when}: ^C is shown, the run ends at once and offers to run again`, async t => {
                const inPause = when === 'during the pause';
                const parrot = await browser.openParrot(t, holdPause);
                await parrot.waitForScreen(OPENING_ROWS);
                if (!inPause) {
                    await parrot.page.evaluate(() => window.endPause());
                    await parrot.waitForScreen(TITLE_ROWS);
                }
                await parrot.type('HELLO');
                await parrot.press('Control+C');
                await parrot.waitForEnd();
                // On the widget, in view, the plain text gone.
                await waitInPage(
                    parrot.page,
                    () => document.querySelector('#terminal > pre') === null,
                );
                const interrupted = (await parrot.screen()).rows;
                assert.match(interrupted.at(-1), /\^C$/u);
                assert.equal(
                    await parrot.evaluate(() => document.getElementById('message').textContent),
                    'The parrot was interrupted.',
                );
                assert.equal(await parrot.page.evaluate(() => document.activeElement.id), 'again');
                // Nothing more from the run, even after its pause: the run
                // cut off goes on from the pause to its read, unseen.
                await parrot.page.evaluate(() => {
                    window.endPause();
                    return window.pauseEnded;
                });
                assert.deepEqual((await parrot.screen()).rows, interrupted);

                await parrot.press('Enter');
                await parrot.waitForScreen(TITLE_ROWS);
                await parrot.type('AGAIN');
                await parrot.press('Enter');
                await parrot.waitForScreen(answered('AGAIN', 'AGAIN'));
            });
        }

        test('with a selection copies it and goes on', async t => {
            const parrot = await browser.openParrot(t);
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
            const [copied] = await waitInPage(parrot.page, () =>
                window.copied.length > 0 ? window.copied : null,
            );
            assert.match(copied, /KELDERWICK|THE PARROT/u);
            // The line goes on from where it was.
            await parrot.type('Y');
            await parrot.waitForScreen(prompted('XY'));
            assert.equal(await parrot.hasEnded(), false);
        });
    });

    describe('keyboard alone', () => {
        test('Tab and Shift-Tab are left to the browser, to leave the terminal, and the line takes neither', async t => {
            const parrot = await browser.openParrot(t);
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
            // A key after them shows that they have been taken, and nothing
            // came of them.
            await parrot.page.evaluate(() => window.terminal.focus());
            await parrot.type('C');
            await parrot.waitForScreen(prompted('ABC'));
            assert.match(
                await parrot.evaluate(() => document.getElementById('keys').textContent),
                /Tab leaves the terminal/u,
            );
        });

        test('at the end Run again has the focus, Tab from the terminal reaches it, and a new run takes the focus back', async t => {
            const parrot = await browser.openParrot(t);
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
});
