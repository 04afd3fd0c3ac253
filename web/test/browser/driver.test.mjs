// The browser driver's own promises, on a stand-in for a page: a wait in the
// page fails at once on a broken predicate, and closing a page loses none of
// its errors.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ParrotPage, waitInPage } from '@squawkorama/browsers/browser.mjs';

// A page whose scripts answer with `answers` in turn, the last one for good;
// an Error among them is thrown. `loaded` is its document's readiness.
function standInPage(answers, { loaded = true } = {}) {
    let asked = 0;
    return {
        async evaluate(script) {
            if (`${script}`.includes('document.readyState')) {
                return !loaded;
            }
            const answer = answers[Math.min(asked++, answers.length - 1)];
            if (answer instanceof Error) {
                throw answer;
            }
            return answer;
        },
        async close() {},
    };
}

test('a wait in the page', async t => {
    const cases = [
        {
            name: 'fails at once with the error of a predicate that throws once loaded',
            answers: [false, new TypeError('window.termnal is undefined')],
            loaded: true,
            outcome: /window\.termnal is undefined/u,
        },
        {
            name: 'goes on asking while the page is still loading',
            answers: [new TypeError('not there yet'), new TypeError('not there yet'), 'there'],
            loaded: false,
            outcome: 'there',
        },
        {
            name: 'goes on asking when the document was replaced under it',
            answers: [new Error('Execution context was destroyed'), 'there'],
            loaded: true,
            outcome: 'there',
        },
    ];
    for (const { name, answers, loaded, outcome } of cases) {
        await t.test(name, async () => {
            const waiting = waitInPage(standInPage(answers, { loaded }), () => window.terminal);
            if (outcome instanceof RegExp) {
                await assert.rejects(waiting, outcome);
            } else {
                assert.equal(await waiting, outcome);
            }
        });
    }
});

test("a page's security-policy breaches", async t => {
    const cases = [
        { name: 'read at close', answer: ['script-src blocked inline'], error: /blocked inline/u },
        { name: 'unread at close', answer: new Error('page crashed'), error: /page crashed/u },
    ];
    for (const { name, answer, error } of cases) {
        await t.test(`are errors of the page when ${name}`, async () => {
            const parrot = new ParrotPage(standInPage([answer]), []);
            await parrot.close();
            assert.equal(parrot.errors.length, 1);
            assert.match(parrot.errors[0].message, error);
        });
    }
});
