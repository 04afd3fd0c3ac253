// A blind user's run of the native parrot: Debian's Orca reading GNOME
// Terminal, on a desktop of the test's own (desktop.mjs), the parrot started
// from an interactive bash in it as a user would start it, and the keys typed
// at a person's pace.
import assert from 'node:assert/strict';
import { access, constants } from 'node:fs/promises';
import { dirname, resolve } from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
    ENTER_ENDS_THE_RUN,
    LEAD,
    PICTURE_IN_WORDS,
    TITLE_ROWS,
} from '@squawkorama/browsers/texts.mjs';
import { waitFor } from '@squawkorama/browsers/waiting.mjs';
import { Desktop, HEARING_MS } from './desktop.mjs';

// The native build to run: SQUAWKORAMA, or the release build in the tree.
const PROGRAM = resolve(
    process.env.SQUAWKORAMA ??
        fileURLToPath(new URL('../../../build/release/squawkorama', import.meta.url)),
);
const PHRASE = 'HELLO WORLD';

// A text of the program's as Orca says it: its words, whatever the blanks and
// line ends between them.
const spoken = text =>
    new RegExp(
        text
            .trim()
            .split(/\s+/u)
            .map(word => word.replace(/[.*+?^${}()|[\]\\]/gu, '\\$&'))
            .join('\\s+'),
        'u',
    );
const PICTURE_NAME = spoken(PICTURE_IN_WORDS);
const PROMPT = spoken(TITLE_ROWS.slice(-2).join(' '));
const SAID = new RegExp(`${spoken(LEAD + PHRASE).source}(?![A-Z])`, 'u');
const ENDS_THE_RUN = spoken(ENTER_ENDS_THE_RUN);
const SHELL_PROMPT = /^\$\s*$/u;
// The picture's letters, which the speech synthesizer spells out: its first
// row "ss", the next "ssss", and so on.
const LETTERS = /\b(s{2,}|q{2,}|p{2,})\b/u;

// A terminal with an interactive bash, the parrot on its PATH, the prompt a
// plain "$ ", and no history file, which bash would write as it ends.
function startTerminal(desktop) {
    return desktop.start(
        'gnome-terminal',
        'gnome-terminal',
        ['--wait', '--', 'bash', '--norc', '--noprofile', '-i'],
        {
            env: {
                ...desktop.env,
                PATH: `${dirname(PROGRAM)}:${process.env.PATH}`,
                PS1: '$ ',
                HISTFILE: '',
            },
        },
    );
}

// Types `command` into the terminal once its window is heard to have the
// focus (keys that come before bash reads them wait in the terminal), and
// Return once the echo of the keys has been said; resolves with the time of
// the Return and the number of utterances heard before it.
async function startAtTheShell(desktop, command) {
    const ready = await desktop.hear(/Terminal/u);
    await desktop.type(command);
    await waitFor(async () => (await desktop.heard()).at(-1).ended !== null, {
        what: 'the echo of the typed command to be said',
        timeout: HEARING_MS,
    });
    const heardBefore = (await desktop.heard()).length;
    const time = Date.now();
    await desktop.key('Return');
    return { index: Math.max(ready.index, heardBefore), time };
}

// Runs `steps` on a desktop with a terminal; on a failure keeps what was heard
// and the logs, and says where.
async function inTerminal(t, steps) {
    const desktop = await Desktop.start(startTerminal);
    t.after(() => desktop.stop());
    try {
        await steps(desktop);
    } catch (error) {
        desktop.keep = true;
        t.diagnostic(`What was heard, and the programs' logs, are in ${desktop.folder}`);
        throw error;
    }
}

// What was heard from utterance `from` on, one a line, as a diagnostic.
async function transcript(desktop, from) {
    const heard = (await desktop.heard()).slice(from);
    return heard.map(u => `${u.text.trim()}${u.ended === null ? ' (cut off)' : ''}`).join(' | ');
}

describe('GNOME Terminal', () => {
    test('the program to hear is built', async () => {
        await access(PROGRAM, constants.X_OK);
    });

    test("with SQUAWKORAMA_NO_PICTURE set, Orca says the picture's name, the prompt before the user types, no letter of the picture, and that Enter ends the run", async t => {
        await inTerminal(t, async desktop => {
            const run = await startAtTheShell(desktop, 'SQUAWKORAMA_NO_PICTURE=1 squawkorama');
            const named = await desktop.hear(PICTURE_NAME, run.index);
            const asked = await desktop.hear(PROMPT, named.index);
            t.diagnostic(`the prompt began ${(asked.time - run.time) / 1000} s after Return`);

            await desktop.type(PHRASE);
            await desktop.key('Return');
            const said = await desktop.hear(SAID, asked.index);
            const told = await desktop.hear(ENDS_THE_RUN, said.index);
            await desktop.key('Return');
            await desktop.hear(SHELL_PROMPT, told.index);

            t.diagnostic(`heard: ${await transcript(desktop, run.index)}`);
            const heard = (await desktop.heard()).slice(run.index).map(u => u.text);
            assert.doesNotMatch(heard.join('\n'), LETTERS);
        });
    });

    // Orca says the rows as one to three long utterances, queued behind its
    // echo of Return, for about a minute before the prompt: the test listens
    // only to the first of them beginning, and reports what was heard.
    test('without it, Orca begins to spell the rows of the picture before it says the prompt, as ever', async t => {
        await inTerminal(t, async desktop => {
            const run = await startAtTheShell(desktop, 'squawkorama');
            const first = await desktop.hear(
                new RegExp(`${LETTERS.source}|${PROMPT.source}`, 'u'),
                run.index,
                { begun: true },
            );
            const heard = await desktop.heard();
            t.diagnostic(
                `${(first.time - run.time) / 1000} s after Return: ${await transcript(desktop, run.index)}`,
            );
            assert.match(heard[first.index].text, LETTERS);
        });
    });
});
