// What the browser tests expect: the program's output, the screen's rows at
// the prompt and after the parrot has answered, and the lines edited at the
// prompt.
import {
    CLEAR,
    OPENING,
    TITLE,
    TITLE_ROWS,
    bytesOf,
    echo,
    echoRows,
} from '@squawkorama/browsers/browser.mjs';

// All the program writes up to its prompt, and in a whole run that was
// taught `said`, as Latin-1 characters.
export const UNTIL_ASKED = OPENING + CLEAR + TITLE;
export const wholeRun = said => UNTIL_ASKED + bytesOf(echo(said));

// The rows with `typed` at the prompt.
export const prompted = typed => [...TITLE_ROWS.slice(0, -1), TITLE_ROWS.at(-1) + typed];

// The rows once `typed` was entered and the parrot said `said`.
export const answered = (typed, said = typed) => [...prompted(typed), ...echoRows(said)];

// Lines edited at the prompt, in every browser: the keys typed and pressed,
// what the parrot says and the columns it takes.
export const LINE_EDITS = [
    {
        name: 'a wide character is erased whole',
        keys: ['鸚鵡', 'Backspace', 'Z'],
        said: '鸚Z',
        columns: 3,
    },
    {
        name: 'a letter and its combining mark are erased together',
        keys: ['e\u0301', 'Backspace', 'Z'],
        said: 'Z',
        columns: 1,
    },
    { name: 'an emoji takes two columns', keys: ['🦜!'], said: '🦜!', columns: 3 },
    {
        name: 'Ctrl-U erases the line',
        keys: ['POLLY WANTS', 'Control+U', 'HELLO'],
        said: 'HELLO',
        columns: 5,
    },
    {
        name: 'Ctrl-W erases the last word',
        keys: ['PIECES OF SILVER', 'Control+W', 'EIGHT'],
        said: 'PIECES OF EIGHT',
        columns: 15,
    },
];
