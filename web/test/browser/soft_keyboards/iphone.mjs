// An iPhone's keyboard as WebKit on iOS reports it: its keys as keys, typed
// through each browser's driver; its other changes (a correction, a
// suggestion, dictation, a third-party keyboard's text) made by the engine's
// own editing in the field, between the beforeinput and input that iOS sends
// for them.

// One change of an iPhone's keyboard that is not a key, on the text before
// the caret: `back` characters before it, `length` of them (all by default),
// become `text`, as WebKit's editing changes the field for iOS. The change is
// made by this engine's own editing (execCommand), where the engine's own
// events for the command are kept from the page: the page is told of it by
// the beforeinput and input that iOS sends, of `inputType`.
export function editInField(change) {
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
export const pressed = key => ({ press: key });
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
export const iphoneCases = [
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
