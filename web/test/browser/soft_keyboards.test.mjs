// Phones' soft keyboards and input methods on the page, in Chromium, Firefox
// and WebKitGTK: for each sequence (soft_keyboards/), the screen before Enter
// and the line the program gets, compared character by character as code
// points (a no-break space looks like a space on the screen).
import assert from 'node:assert/strict';
import { TITLE_ROWS, codePoints, waitInPage } from '@squawkorama/browsers/browser.mjs';
import { inEachEngine } from './fixture.mjs';
import { answered, prompted, wholeRun } from './screens.mjs';
import { androidCases, playOnField } from './soft_keyboards/android.mjs';
import { imeCases } from './soft_keyboards/input_methods.mjs';
import { editInField, iphoneCases, pressed } from './soft_keyboards/iphone.mjs';

// Every case, by keyboard; the input methods only in Chromium (fixture.mjs
// says why).
const CASES = [
    ...androidCases.map(({ name, changes, line }) => ({
        name: `Android keyboard: ${name}`,
        steps: changes.map(change => ({ android: change })),
        line,
    })),
    ...iphoneCases.map(({ name, ...played }) => ({ name: `iPhone keyboard: ${name}`, ...played })),
    ...imeCases.map(({ name, steps, line }) => ({
        name: `input method: ${name}`,
        steps: steps.map(step => ({ inputMethod: step })),
        line,
    })),
];

// An input method's step, through Chromium's DevTools protocol.
async function compose(parrot, step) {
    const session = await parrot.page.createCDPSession();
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
    await session.detach();
}

async function play(parrot, step) {
    if (step.keys !== undefined) {
        await parrot.type(step.keys);
    } else if (step.press !== undefined) {
        await parrot.press(step.press);
    } else if (step.android !== undefined) {
        await parrot.evaluate(playOnField, step.android);
    } else if (step.edit !== undefined) {
        await parrot.evaluate(editInField, step.edit);
    } else {
        await compose(parrot, step.inputMethod);
    }
    // A keyboard's next change comes in a task of its own.
    await parrot.evaluate(() => new Promise(resolve => setTimeout(resolve, 0)));
}

inEachEngine(import.meta.url, (browser, test) => {
    for (const { name, steps, enter = pressed('Enter'), line } of CASES) {
        test(name, async t => {
            const parrot = await browser.openParrot(t);
            await parrot.waitForScreen(TITLE_ROWS);
            await waitInPage(
                parrot.page,
                () => document.activeElement === window.terminal.textarea,
            );
            for (const step of steps) {
                await play(parrot, step);
            }
            // The screen shows the line before Enter, and the program gets it.
            await parrot.waitForScreen(prompted(line));
            await play(parrot, enter);
            await parrot.waitForScreen(answered(line));
            assert.equal(codePoints(await parrot.output()), codePoints(wholeRun(line)));
        });
    }
});
