// Android's keyboards as Chrome for Android reports them on the widget's
// focused field: a keydown with keyCode 229, then beforeinput and input, the
// field's text changed between them as the keyboard changes it, composition
// events around a word being composed.

// One change of an Android keyboard to the field, on the text before the
// caret: `back` characters before it, `length` of them (all by default),
// become `text`; the caret stays after the text that follows. `composing`
// is 'start', 'update' or 'end' for a word being composed; `inputType` is
// what Chrome reports for the change.
export function playOnField(change) {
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

export const androidCases = [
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
