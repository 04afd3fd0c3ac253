// Phones' soft keyboards and input methods on the page, in Chromium, Firefox
// and WebKitGTK: for each sequence, the screen before Enter and the line the
// program gets, compared character by character as code points (a no-break
// space looks like a space on the screen).
//
// Android's keyboards are played as Chrome for Android reports them on the
// widget's focused field: a keydown with keyCode 229, then beforeinput and
// input, the field's text changed between them as the keyboard changes it,
// composition events around a word being composed. An iPhone's keyboard is
// played as WebKit on iOS reports it: its keys as keys, typed through each
// browser's driver; its other changes (a correction, a suggestion, dictation,
// a third-party keyboard's text) made by the engine's own editing in the
// field, between the beforeinput and input that iOS sends for them. Input
// methods are Chromium's own, driven through CDP.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
    ParrotPage,
    TITLE_ROWS,
    echo,
    launch,
    screenRows,
    serve,
} from '@squawkorama/browsers/browser.mjs';
import { WebKit } from '@squawkorama/browsers/webkit.mjs';
import { answered, prompted } from './screens.mjs';

const bytes = text => Buffer.from(text).toString('latin1');

// One change of an Android keyboard to the field, on the text before the
// caret: `back` characters before it, `length` of them (all by default),
// become `text`; the caret stays after the text that follows. `composing`
// is 'start', 'update' or 'end' for a word being composed; `inputType` is
// what Chrome reports for the change.
function playOnField(change) {
    const field = window.terminal.textarea;
    const { back = 0, length = back, text = '', inputType, composing } = change;
    const caret = field.selectionEnd;
    const following = field.value.slice(caret - back + length);
    const fire = event => field.dispatchEvent(event);
    const key = type => {
        const event = new KeyboardEvent(type, {
            key: 'Unidentified',
            bubbles: true,
            cancelable: true,
            composed: true,
        });
        Object.defineProperty(event, 'keyCode', { value: 229 });
        Object.defineProperty(event, 'which', { value: 229 });
        return event;
    };
    const composition = (type, data) =>
        new CompositionEvent(type, { data, bubbles: true, composed: true });
    const input = (type, data) =>
        new InputEvent(type, {
            inputType,
            data,
            isComposing: composing !== undefined && composing !== 'end',
            bubbles: true,
            cancelable: type === 'beforeinput',
            composed: true,
        });
    fire(key('keydown'));
    if (composing === 'start') {
        fire(composition('compositionstart', ''));
    }
    if (inputType !== undefined) {
        fire(input('beforeinput', text));
        if (composing === 'start' || composing === 'update') {
            fire(composition('compositionupdate', text));
        }
        field.value = field.value.slice(0, caret - back) + text + following;
        field.selectionStart = field.selectionEnd = field.value.length - following.length;
        fire(input('input', text));
    }
    if (composing === 'end') {
        fire(composition('compositionend', text));
    }
    fire(key('keyup'));
}

// Chrome for Android's changes, by what the keyboard does.
const letter = text => ({ inputType: 'insertText', text });
const composeStart = text => ({
    inputType: 'insertCompositionText',
    composing: 'start',
    text,
    back: 0,
});
const compose = (text, back) => ({
    inputType: 'insertCompositionText',
    composing: 'update',
    text,
    back,
});
const commit = text => ({ composing: 'end', text });
const backspace = { inputType: 'deleteContentBackward', back: 1 };
// A word composed letter by letter, left composing.
const composed = word =>
    [...word].map((_, index) =>
        index === 0 ? composeStart(word[0]) : compose(word.slice(0, index + 1), index),
    );

const androidCases = [
    { name: 'letters one at a time', changes: [...'parrot'].map(letter), line: 'parrot' },
    {
        name: 'a word composed, then committed',
        changes: [
            ...composed('polly'),
            commit('polly'),
            letter(' '),
            ...composed('talks'),
            commit('talks'),
        ],
        line: 'polly talks',
    },
    {
        name: 'a correction before the commit',
        changes: [
            ...composed('teh'),
            compose('the', 3),
            commit('the'),
            letter(' '),
            ...composed('end'),
            commit('end'),
        ],
        line: 'the end',
    },
    {
        name: 'a committed word recomposed in place, then the next word',
        changes: [
            ...composed('helo'),
            commit('helo'),
            letter(' '),
            { ...composeStart('hello'), back: 5, length: 4 },
            commit('hello'),
            ...composed('world'),
            commit('world'),
        ],
        line: 'hello world',
    },
    {
        name: 'Backspace right after an autocorrection takes the typed word back',
        changes: [
            ...composed('helo'),
            compose('hello', 4),
            commit('hello'),
            letter(' '),
            backspace,
            { ...composeStart('helo'), back: 5 },
            commit('helo'),
        ],
        line: 'helo',
    },
    {
        name: 'a suggestion tapped',
        changes: [
            ...composed('parr'),
            compose('parrot', 4),
            commit('parrot'),
            letter(' '),
            ...composed('ok'),
            commit('ok'),
        ],
        line: 'parrot ok',
    },
    {
        name: 'two spaces become a full stop and a space',
        changes: [
            ...composed('hi'),
            commit('hi'),
            letter(' '),
            { inputType: 'insertText', text: '. ', back: 1 },
            ...composed('there'),
            commit('there'),
        ],
        line: 'hi. there',
    },
    {
        name: 'Backspace into a committed word, which the keyboard recomposes',
        changes: [
            ...composed('hello'),
            commit('hello'),
            letter(' '),
            ...composed('world'),
            commit('world'),
            letter(' '),
            backspace,
            { ...composeStart('world'), back: 5 },
            backspace,
            { ...compose('worl', 4), composing: 'update' },
            commit('worl'),
        ],
        line: 'hello worl',
    },
    {
        name: 'a word still composed at Enter is taken as shown',
        changes: [...composed('polly')],
        line: 'polly',
    },
];

// One change of an iPhone's keyboard that is not a key, on the text before
// the caret: `back` characters before it, `length` of them (all by default),
// become `text`, as WebKit's editing changes the field for iOS. The change is
// made by this engine's own editing (execCommand), where the engine's own
// events for the command are kept from the page: the page is told of it by
// the beforeinput and input that iOS sends, of `inputType`.
function editInField(change) {
    const field = window.terminal.textarea;
    const { back = 0, length = back, text, inputType } = change;
    const caret = field.selectionEnd;
    field.setSelectionRange(caret - back, caret - back + length);
    // A replacement's text comes as a transfer, not as data.
    const replacing = inputType === 'insertReplacementText';
    const dataTransfer = replacing ? new DataTransfer() : null;
    dataTransfer?.setData('text/plain', text);
    const input = type =>
        new InputEvent(type, {
            inputType,
            data: replacing ? null : text,
            dataTransfer,
            bubbles: true,
            cancelable: type === 'beforeinput',
            composed: true,
        });
    if (!field.dispatchEvent(input('beforeinput'))) {
        return;
    }
    const keptFromPage = event => event.stopImmediatePropagation();
    for (const type of ['beforeinput', 'input']) {
        window.addEventListener(type, keptFromPage, { capture: true });
    }
    document.execCommand(text === '' ? 'delete' : 'insertText', false, text);
    for (const type of ['beforeinput', 'input']) {
        window.removeEventListener(type, keptFromPage, { capture: true });
    }
    field.dispatchEvent(input('input'));
}

// An iPhone's keyboard, by what it does.
const typed = text => ({ keys: text });
const pressed = key => ({ press: key });
const edited = change => ({ edit: change });
// A correction or a suggestion put in over the `back` characters before the
// caret, without key events.
const replaced = (back, text) => edited({ back, text, inputType: 'insertReplacementText' });
// Text put in at the caret, or over the `back` characters before it, without
// key events.
const inserted = (text, back = 0) => edited({ back, text, inputType: 'insertText' });
const deletedBack = edited({ back: 1, text: '', inputType: 'deleteContentBackward' });

// WebKit's own source for iOS's text input, WebPageIOS.mm (its
// applyAutocorrectionInternal and replaceDictatedText):
// https://github.com/WebKit/WebKit/blob/main/Source/WebKit/WebProcess/WebPage/ios/WebPageIOS.mm
const iphoneCases = [
    {
        // iOS sends keys of its own keyboard as key events, which an editor
        // may take (ProseMirror's maintainer on CodeMirror:
        // https://github.com/ProseMirror/prosemirror/issues/234); its Shift
        // is no key event, a capital comes as the capital's key.
        name: 'letters typed as keys, capitals with Shift',
        steps: [typed('Polly Wants')],
        line: 'Polly Wants',
    },
    {
        // Backspace is a key too: https://github.com/ProseMirror/prosemirror/issues/234
        name: 'Backspace as a key',
        steps: [typed('parroz'), pressed('Backspace'), typed('t')],
        line: 'parrot',
    },
    {
        // The space applies the correction first: WebPageIOS.mm's
        // applyAutocorrectionInternal selects the typed word and inserts the
        // correction as autocompletion, reported as insertReplacementText,
        // its text in a transfer (https://github.com/w3c/editing/issues/494,
        // https://github.com/facebook/lexical/pull/8711); then the space key.
        name: 'a word autocorrected at the space',
        steps: [typed('teh'), replaced(3, 'the'), typed(' end')],
        line: 'the end',
    },
    {
        // The second space replaces the first with ". "
        // (https://github.com/ianstormtaylor/slate/issues/1177, and UIKit's
        // choice between the two in https://github.com/WebKit/WebKit/pull/22881).
        name: 'two spaces become a full stop and a space',
        steps: [typed('hi '), inserted('. ', 1), typed('there')],
        line: 'hi. there',
    },
    {
        // A QuickType suggestion tapped puts in the word over the typed part,
        // then its space (https://github.com/ianstormtaylor/slate/issues/540;
        // applyAutocorrectionInternal in WebPageIOS.mm), both by WebKit's
        // editing, no key events.
        name: 'a suggestion taken puts in the word and its space, and typing goes on',
        steps: [typed('par'), replaced(3, 'parrot'), inserted(' '), typed('talk')],
        line: 'parrot talk',
    },
    {
        // A predicted next word after a space: applyAutocorrectionInternal
        // with no original text inserts it at the caret as typing
        // (https://github.com/WebKit/WebKit/pull/26165), then its space
        // (https://github.com/ianstormtaylor/slate/issues/540).
        name: 'the next word predicted, and its space',
        steps: [typed('polly '), inserted('wants'), inserted(' '), typed('crackers')],
        line: 'polly wants crackers',
    },
    {
        // Backspace back over a space into a word already completed, and the
        // word typed on (https://github.com/facebook/lexical/issues/7614).
        name: 'Backspace into a completed word, which is typed on',
        steps: [
            typed('hello'),
            pressed('Backspace'),
            pressed('Backspace'),
            typed(' '),
            pressed('Backspace'),
            typed('lo'),
        ],
        line: 'hello',
    },
    {
        // Dictation puts its text in without keys, as input events
        // (https://github.com/odoo/odoo/pull/156756).
        name: 'dictation put in whole after typed words',
        steps: [typed('squawk '), inserted('polly wants a cracker')],
        line: 'squawk polly wants a cracker',
    },
    {
        // Each partial result of dictation replaces the one before it:
        // WebPageIOS.mm's replaceDictatedText selects the old text before
        // the caret and inserts the new
        // (https://github.com/agent-of-empires/agent-of-empires/issues/1431).
        name: 'dictation with its partial results replaced',
        steps: [
            inserted('polly'),
            inserted('polly wants', 5),
            inserted('polly wants a cracker ', 11),
            inserted('polly wants a cracker', 22),
        ],
        line: 'polly wants a cracker',
    },
    {
        // Return after a misspelled word corrects it, then is the Return key,
        // once (https://github.com/codemirror/dev/issues/1349).
        name: 'Return after a misspelled word, which is corrected first',
        steps: [typed('teh'), replaced(3, 'the')],
        line: 'the',
    },
    {
        // A third-party keyboard can only insert text and delete backward
        // through its document proxy, with no key events
        // (https://github.com/KeyboardKit/KeyboardKit/blob/main/Sources/KeyboardKit/KeyboardKit.docc/Articles/Text-Input-Article.md,
        // https://github.com/pingdotgg/t3code/issues/11449).
        name: "a third-party keyboard's letters and Backspace, without key events",
        steps: [...'hek'].map(key => inserted(key)).concat(deletedBack, inserted('llo')),
        line: 'hello',
    },
    {
        // A third-party keyboard's correction: delete back over the word,
        // insert the new one and its space
        // (https://github.com/cl445/wurstfinger/pull/134).
        name: "a third-party keyboard's correction, the word deleted and put in again",
        steps: [
            inserted('teh'),
            deletedBack,
            deletedBack,
            deletedBack,
            inserted('the '),
            inserted('end'),
        ],
        line: 'the end',
    },
    {
        // Its Return is "\n" inserted through the same proxy, which WebKit's
        // editing reports in a field as a paragraph put in.
        name: "a third-party keyboard's Return, a line break put in",
        steps: [inserted('polly')],
        enter: edited({ text: '\n', inputType: 'insertParagraph' }),
        line: 'polly',
    },
    {
        // A no-break space the keyboard puts in stays one.
        name: 'a no-break space put in on purpose is kept',
        steps: [inserted('polly\u00a0wants\u00a0'), typed('more')],
        line: 'polly\u00a0wants\u00a0more',
    },
];

// Chromium's input methods through CDP: each step a composition (text,
// '' to cancel it) or a commit.
const imeCases = [
    {
        name: 'Japanese kana turned into kanji',
        steps: [
            { compose: 'に' },
            { compose: 'にほ' },
            { compose: 'にほん' },
            { compose: 'にほんご' },
            { compose: '日本語' },
            { commit: '日本語' },
        ],
        line: '日本語',
    },
    {
        name: 'Korean syllables that change as letters are added',
        steps: [
            { compose: 'ㅎ' },
            { compose: '하' },
            { compose: '한' },
            { commit: '하' },
            { compose: '나' },
            { commit: '나' },
            { compose: 'ㄱ' },
            { compose: '가' },
            { commit: '가' },
        ],
        line: '하나가',
    },
    {
        name: 'a composition cancelled leaves the line as it was',
        steps: [
            { commit: 'ab' },
            { compose: 'か' },
            { compose: 'かん' },
            { compose: '' },
            { commit: 'c' },
        ],
        line: 'abc',
    },
];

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
    await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 10)));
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

async function waitFor(page, predicate, what) {
    const deadline = Date.now() + 30000;
    while (!(await page.evaluate(predicate).catch(() => false))) {
        assert.ok(Date.now() < deadline, `timed out waiting for ${what}`);
        await new Promise(resolve => setTimeout(resolve, 20));
    }
}

async function waitForRows(page, expected) {
    const deadline = Date.now() + 10000;
    for (;;) {
        const rows = await page.evaluate(screenRows);
        if (JSON.stringify(rows) === JSON.stringify(expected)) {
            return;
        }
        if (Date.now() > deadline) {
            assert.deepEqual(rows.map(codePoints), expected.map(codePoints), 'timed out');
        }
        await new Promise(resolve => setTimeout(resolve, 20));
    }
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
                    page,
                    () => document.activeElement === window.terminal.textarea,
                    'the focus on the terminal',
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
                assert.equal(codePoints(output), codePoints(bytes(echo(line))));
            });
        }
    });
}
