// A whole run of the parrot on the page, in Debian's Chromium and Firefox:
// what a user sees on the terminal widget, and the bytes the program wrote to
// it, from the prompt to the end of the run.
import assert from 'node:assert/strict';
import { describe } from 'node:test';
import { OPENING_ROWS, PROMPT_END, TITLE_ROWS } from '@squawkorama/browsers/browser.mjs';
import { inEachEngine } from './fixture.mjs';
import { answered, prompted, wholeRun } from './screens.mjs';

inEachEngine(import.meta.url, (browser, test) => {
    test('a typed phrase is echoed, said three times with the squawk, and the run ends at Enter and runs again', async t => {
        const parrot = await browser.openParrot(t);
        await parrot.waitForScreen(TITLE_ROWS);
        await parrot.type('POLLY WANTS A CRACKERS');
        await parrot.press('Backspace');
        await parrot.waitForScreen(prompted('POLLY WANTS A CRACKER'));
        assert.deepEqual((await parrot.screen()).cursor, { x: PROMPT_END.x + 21, y: PROMPT_END.y });

        await parrot.press('Enter');
        await parrot.waitForScreen(answered('POLLY WANTS A CRACKER', 'POLLY WANTS A CRACKER'));
        await parrot.waitForLinesAsked(2);
        assert.equal(await parrot.hasEnded(), false, 'the run did not wait for Enter');

        await parrot.press('Enter');
        await parrot.waitForEnd();
        assert.equal(
            await parrot.evaluate(() => document.getElementById('message').textContent),
            'The parrot has flown off.',
        );
        assert.equal(await parrot.output(), wholeRun('POLLY WANTS A CRACKER'));

        const clicked = await parrot.page.evaluate(() => performance.now());
        await parrot.page.click('#again');
        await parrot.waitForShown(OPENING_ROWS, clicked);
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
                const parrot = await browser.openParrot(t);
                await parrot.waitForScreen(TITLE_ROWS);
                await parrot.type(typed);
                await parrot.press('Enter');
                if (waitsForEnter) {
                    await parrot.waitForLinesAsked(2);
                    assert.equal(await parrot.hasEnded(), false, 'the run did not wait for Enter');
                    await parrot.press('Enter');
                }
                await parrot.waitForEnd();

                assert.equal(await parrot.output(), wholeRun(said));
                const { lines } = await parrot.screen();
                const shown = lines.slice(TITLE_ROWS.length - 1, TITLE_ROWS.length + 5);
                assert.deepEqual(shown, answered(typed, said).slice(TITLE_ROWS.length - 1));
            });
        }
    });

    test('a paste arrives as if typed: its first line is learnt, the rest typed ahead', async t => {
        const parrot = await browser.openParrot(t);
        await parrot.waitForScreen(TITLE_ROWS);
        await parrot.paste('PIECES OF EIGHT\nAHOY');
        const learnt = answered('PIECES OF EIGHT', 'PIECES OF EIGHT');
        learnt[learnt.length - 1] += 'AHOY';
        await parrot.waitForScreen(learnt);
        await parrot.waitForLinesAsked(2);
        assert.equal(await parrot.hasEnded(), false, 'the run did not wait for Enter');

        await parrot.press('Enter');
        await parrot.waitForEnd();
        assert.equal(await parrot.output(), wholeRun('PIECES OF EIGHT'));
    });

    test('Ctrl-D on an empty line ends the input: the parrot says nothing and ends at once', async t => {
        const parrot = await browser.openParrot(t);
        await parrot.waitForScreen(TITLE_ROWS);
        await parrot.press('Control+D');
        await parrot.waitForEnd();
        assert.equal(await parrot.output(), wholeRun(''));
    });
});
