// The page for those who do not see it, in Debian's Chromium and Firefox:
// axe-core's rules at each step of a run, and, in Chromium, the
// accessibility tree and what its live regions say.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';

import {
    LEAD,
    OPENING_ROWS,
    TITLE_ROWS,
    holdPause,
    waitFor,
    waitInPage,
} from '@squawkorama/browsers/browser.mjs';
import { CHECKED_WITH, accessibilityRows } from '../../page/addons/widget_internals.js';
import { inEachEngine } from './fixture.mjs';

const axeSource = await readFile(
    createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
    'utf8',
);

inEachEngine(import.meta.url, (browser, test) => {
    test('axe-core finds no violations at the picture, the prompt and the end', async t => {
        const parrot = await browser.openParrot(t, holdPause);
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

    test(`the widget's rows for assistive technology are where the page takes them, as in xterm.js ${CHECKED_WITH}`, async t => {
        const parrot = await browser.openParrot(t);
        await parrot.waitForScreen(TITLE_ROWS);
        // The page's own function, as its source has it: the page holds it
        // only inside its bundle.
        const rowsShown = Function(`return () => {
            const found = (${accessibilityRows})(window.terminal);
            return found?.children.length > 0 && [...found.children].map(row => row.textContent);
        }`)();
        const rows = await waitInPage(parrot.page, rowsShown);
        assert.deepEqual(
            rows.slice(0, TITLE_ROWS.length).map(row => row.trimEnd()),
            TITLE_ROWS.map(row => row.trimEnd()),
        );
    });

    if (browser.name === 'chromium') {
        test("the accessibility tree holds the prompt, the parrot's three lines, said once, and the end", async t => {
            await treeAndLiveRegions(browser, t);
        });
    }
});

// Run in the page before its own script: what live regions add, as a screen
// reader says it, each change's new text.
function recordWhatIsHeard() {
    window.heard = [];
    const said = new Map();
    new MutationObserver(records => {
        for (const { target } of records) {
            const element = target.nodeType === Node.ELEMENT_NODE ? target : target.parentElement;
            const region = element?.closest('[aria-live]');
            const text = region?.textContent ?? '';
            const old = said.get(region) ?? '';
            if (region && text !== old) {
                said.set(region, text);
                window.heard.push(text.startsWith(old) ? text.slice(old.length) : text);
            }
        }
    }).observe(document, { subtree: true, childList: true, characterData: true });
}

async function treeAndLiveRegions(browser, t) {
    const parrot = await browser.openParrot(t, page =>
        page.evaluateOnNewDocument(recordWhatIsHeard),
    );
    // The names in Chromium's accessibility tree, once `wanted` finds what it
    // wants in them, or as they are when the wait ends.
    const exposedNames = async () => {
        const found = [];
        const walk = node => {
            if (node.name) {
                found.push(node.name);
            }
            node.children?.forEach(walk);
        };
        walk(await parrot.page.accessibility.snapshot({ interestingOnly: false }));
        return found;
    };
    const exposed = wanted =>
        waitFor(
            async () => {
                const found = await exposedNames();
                return wanted(found) ? found : null;
            },
            { every: 100 },
        ).catch(exposedNames);
    await parrot.waitForScreen(TITLE_ROWS);
    const prompt = TITLE_ROWS.at(-1).trim();
    const asking = await exposed(names => names.some(name => name.includes(prompt)));
    assert.ok(
        asking.some(name => name.includes(prompt)),
        `the prompt "${prompt}" is exposed`,
    );
    // And said when asked: the live region that says it holds it.
    const asked = await parrot.page.$eval(
        '#asking',
        live => `${live.getAttribute('aria-live')}: ${live.textContent}`,
    );
    const question = TITLE_ROWS.slice(-2)
        .map(row => row.trim())
        .join(' ');
    assert.ok(asked.startsWith('polite: ') && asked.endsWith(question), asked);

    await parrot.type('HELLO');
    await parrot.press('Enter');
    const saying = `${LEAD.trim()} HELLO`;
    const said = names => names.filter(name => name.includes(saying)).length >= 3;
    assert.ok(said(await exposed(said)), 'the three lines are exposed');
    // All is written and said once the program waits for its last
    // line, its output is on the screen and the widget's live region
    // has said the three lines (it says what is written a second
    // after it last said anything, at the latest).
    await parrot.waitForLinesAsked(2);
    await parrot.screen();
    const heard = (
        await waitInPage(
            parrot.page,
            lines => window.heard.join('\n').split(lines).length > 3 && window.heard,
            saying,
        ).catch(() => parrot.page.evaluate(() => window.heard))
    ).join('\n');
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
}
