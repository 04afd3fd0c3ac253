// The width rules against the terminal widget's own emulator: the columns the
// line editor counts for each character are the columns the widget moves its
// cursor by. The rules reach the widget packed in the widget's own layout,
// which it does not document: this is what fails if a release changes it.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';
import { characters } from '../../page/addons/graphemes.js';
import { cellWidth } from '../../page/addons/widths.js';
import { emulator, flush } from './terminal.mjs';

// Each text with the columns it takes, whatever its characters.
const samples = [
    { name: 'plain letters', text: 'Polly', columns: 5 },
    { name: 'a CJK ideograph', text: '鸚鵡', columns: 4 },
    { name: 'an ideograph beyond the first plane', text: '\u{20000}', columns: 2 },
    { name: 'a Hangul syllable', text: '앵무', columns: 4 },
    { name: 'Hangul jamo joined into a syllable', text: '\u1100\u1161\u11a8', columns: 2 },
    { name: 'halfwidth and fullwidth forms', text: 'ｶＡ', columns: 3 },
    { name: 'Tangut', text: '\u{17000}\u{18800}', columns: 4 },
    { name: 'the Kana Supplement', text: '\u{1b001}', columns: 2 },
    { name: 'a letter with two combining marks', text: 'e\u0301\u0323x', columns: 2 },
    { name: 'Thai, its vowel sign a column of its own', text: 'น้ำ', columns: 2 },
    { name: 'Devanagari with a virama', text: 'क्षि', columns: 2 },
    { name: 'an emoji', text: '🦜', columns: 2 },
    { name: 'an emoji with a skin tone', text: '👍🏽', columns: 2 },
    { name: 'a family joined by zero width joiners', text: '👨‍👩‍👧', columns: 2 },
    { name: 'the rainbow flag', text: '🏳️‍🌈', columns: 2 },
    { name: 'a keycap', text: '1\ufe0f\u20e3', columns: 1 },
    { name: 'two flags', text: '🇯🇵🇫🇷', columns: 4 },
    { name: 'a text-style pictograph, then drawn as an emoji', text: '☺❤\ufe0f', columns: 3 },
    { name: 'a zero width space', text: 'a\u200bb', columns: 2 },
];

describe("the widget's cursor moves as many columns as the rules count", () => {
    for (const { name, text, columns } of samples) {
        test(name, async () => {
            const terminal = emulator({ rows: 4 });
            let counted = 0;
            for (const { text: character } of characters(text)) {
                terminal.write(character);
                await flush(terminal);
                counted += cellWidth(character);
                assert.equal(
                    terminal.buffer.active.cursorX,
                    counted,
                    `after ${JSON.stringify(character)}`,
                );
            }
            assert.equal(counted, columns);
            const cells = terminal.buffer.active.getLine(0).translateToString(true);
            assert.equal(cells, text, 'every character is on the screen');
        });
    }
});

test('the emulator tested is the release of the widget the page ships, and that release is pinned', async () => {
    const require = createRequire(import.meta.url);
    const version = name => require(`${name}/package.json`).version;
    assert.equal(version('@xterm/headless'), version('@xterm/xterm'));
    const { dependencies, devDependencies } = JSON.parse(
        await readFile(new URL('../../package.json', import.meta.url)),
    );
    assert.equal(dependencies['@xterm/xterm'], version('@xterm/xterm'));
    assert.equal(devDependencies['@xterm/headless'], version('@xterm/headless'));
});
