// What the program writes, byte for byte, as strings of Latin-1 characters,
// and where its screens leave the cursor: read from the hand-written texts
// its own tests expect (test/golden/texts.txt).
import { readFile } from 'node:fs/promises';

// Each part runs from the line after its "--- name ---" line up to the line
// break before the next one, or before the end of the file.
const parts = Object.fromEntries(
    (await readFile(new URL('../test/golden/texts.txt', import.meta.url), 'latin1'))
        .replace(/\n$/u, '')
        .split(/\n--- (\S+) ---\n/u)
        .slice(1)
        .flatMap((piece, i, pieces) => (i % 2 === 0 ? [[piece, pieces[i + 1]]] : [])),
);

export const OPENING = parts.picture;
export const CLEAR = parts.clear;
export const TITLE = parts.prompt;
export const SQUAWK = parts.squawk;
// With the picture in words, for a screen reader.
export const PICTURE_IN_WORDS = parts['picture-in-words'];
export const ENTER_ENDS_THE_RUN = parts['enter-ends-the-run'];
// What each answer line says before the phrase.
export const LEAD = parts.answer.split('\n').at(-1).replace('{said}', '');
// The program's bytes for `text`, as a string of Latin-1 characters.
export const bytesOf = text => Buffer.from(text).toString('latin1');
export const echo = said => parts.answer.replaceAll('{said}', () => said) + SQUAWK;

// The rows of each screen as the widget shows them, down to the last written.
export const OPENING_ROWS = OPENING.split('\n').slice(0, -1);
export const TITLE_ROWS = TITLE.split('\n');
export const PROMPT_END = { x: TITLE_ROWS.at(-1).length, y: TITLE_ROWS.length - 1 };
// The rows the answer to `said` shows from the row it was typed on.
export const echoRows = said => echo(said).split('\n');
export const PAUSE_MS = 1200;

// Characters beyond ASCII written as their code points, so that a failure
// tells a no-break space from a space.
export const codePoints = text =>
    text.replace(/[^\x20-\x7e]/gu, character => `\\u{${character.codePointAt(0).toString(16)}}`);

// A regular expression that matches `text` as it is written.
export const literally = text => new RegExp(text.replace(/[\\^$.*+?()[\]{}|/]/gu, '\\$&'), 'u');
