// The picture and the pause on the page, in Debian's Chromium and Firefox:
// the picture as plain text, then on the widget, through the pause, and the
// keys typed meanwhile.
import assert from 'node:assert/strict';
import { describe } from 'node:test';
import {
    CLEAR,
    OPENING,
    OPENING_ROWS,
    PAUSE_MS,
    PROMPT_END,
    TITLE_ROWS,
    holdPause,
    waitInPage,
} from '@squawkorama/browsers/browser.mjs';
import { inEachEngine } from './fixture.mjs';
import { UNTIL_ASKED, answered, prompted, wholeRun } from './screens.mjs';

inEachEngine(import.meta.url, (browser, test) => {
    test('the picture stays up through the pause, then the title screen alone asks, cursor after the prompt', async t => {
        // The pause is held until the test has seen the picture on the
        // widget, so that nothing here depends on how soon this machine
        // loads it.
        const parrot = await browser.openParrot(t, holdPause);
        await parrot.waitForScreen(OPENING_ROWS);
        await parrot.waitForPauseHeld();
        const heldAt = await parrot.page.evaluate(() => performance.now());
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
        assert.equal(await parrot.output(), UNTIL_ASKED);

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
        const parrot = await browser.openParrot(t, holdPause);
        await parrot.waitForScreen(OPENING_ROWS); // handed over to the widget
        await parrot.waitForPauseHeld();
        await parrot.framesDrawn();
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

    describe('keys typed during the pause', () => {
        test('wait unseen, then show after the prompt, still to be edited', async t => {
            // The pause held until the keys are typed: Firefox over WebDriver
            // BiDi, on a busy machine, types slower than the pause lasts.
            const parrot = await browser.openParrot(t, holdPause);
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
            const parrot = await browser.openParrot(t, holdPause);
            await parrot.waitForScreen(OPENING_ROWS);
            await parrot.type('HELLO');
            await parrot.press('Enter');
            await parrot.press('Enter');
            await parrot.page.evaluate(() => window.endPause());
            await parrot.waitForEnd();
            assert.deepEqual((await parrot.screen()).rows, answered('HELLO', 'HELLO'));
            assert.equal(await parrot.output(), wholeRun('HELLO'));
        });
    });
});
