// What the program writes, byte for byte, as strings of Latin-1 characters,
// and where its screens leave the cursor: read from the expected screens of
// the program's own tests (test/golden).
import { readFile } from 'node:fs/promises';

const golden = name => readFile(new URL(`../test/golden/${name}`, import.meta.url), 'latin1');
export const OPENING = await golden('opening-screen.txt');
export const CLEAR = '\x1b[H\x1b[2J';
export const TITLE = await golden('title-screen.txt');
export const LEAD = '   THE PARROT SAYS: ';
export const SQUAWK = ' BWAAAAAAAAAAK';
// The program's bytes for `text`, as a string of Latin-1 characters.
export const bytesOf = text => Buffer.from(text).toString('latin1');
export const echo = said => `\n\n${LEAD}${said}\n${LEAD}${said}\n${LEAD}${said}${SQUAWK}`;

// The rows of each screen as the widget shows them, down to the last written.
export const OPENING_ROWS = OPENING.split('\n').slice(0, -1);
export const TITLE_ROWS = TITLE.split('\n');
export const PROMPT_END = { x: TITLE_ROWS.at(-1).length, y: TITLE_ROWS.length - 1 };
export const PAUSE_MS = 1200;
