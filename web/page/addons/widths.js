// The columns each character takes on the screen, and which characters join
// the one before them into one cell: one set of rules for the terminal widget
// (an addon, as its Unicode version) and for the line editor's columns.

import { Addon } from './addon.js';
import { joinsIn, kindIn, packProperties, widthIn } from './widget_internals.js';

// Kinds of the preceding character, kept between characters.
const PLAIN = 0;
const EMOJI = 1; // a pictograph and its modifiers
const EMOJI_JOINER = 2; // a pictograph, then the zero width joiner
const FLAG_HALF = 3; // the first regional indicator of a flag

const ZERO_WIDTH_JOINER = 0x200d;
const EMOJI_STYLE = 0xfe0f;
// Characters that join the one before them: marks, format characters, skin
// tones, Hangul's vowels and final consonants.
const joiningCharacter = /[\p{Mn}\p{Me}\p{Mc}\p{Cf}\u{1f3fb}-\u{1f3ff}\u1160-\u11ff]/u;
const pictograph = /\p{Extended_Pictographic}/u;
const emojiPresentation = /\p{Emoji_Presentation}/u;
const isRegionalIndicator = code => code >= 0x1f1e6 && code <= 0x1f1ff;

// East Asian Wide and Fullwidth: the ranges in use for text, Tangut (with its
// marks, components and supplement, and Khitan beside them) and the Kana
// Supplement and Extended-A among them.
const wideRanges = [
    [0x1100, 0x115f],
    [0x2e80, 0x303e],
    [0x3041, 0x33ff],
    [0x3400, 0x4dbf],
    [0x4e00, 0x9fff],
    [0xa000, 0xa4cf],
    [0xa960, 0xa97f],
    [0xac00, 0xd7a3],
    [0xf900, 0xfaff],
    [0xfe10, 0xfe19],
    [0xfe30, 0xfe6f],
    [0xff00, 0xff60],
    [0xffe0, 0xffe6],
    [0x16fe0, 0x16fe4],
    [0x17000, 0x187f7],
    [0x18800, 0x18cd5],
    [0x18d00, 0x18d08],
    [0x1b000, 0x1b122],
    [0x20000, 0x2fffd],
    [0x30000, 0x3fffd],
];

function baseWidth(code) {
    if (code < 0x20 || (code >= 0x7f && code < 0xa0)) {
        return 0;
    }
    if (code < 0x1100) {
        return 1;
    }
    const character = String.fromCodePoint(code);
    if (
        emojiPresentation.test(character) ||
        wideRanges.some(([low, high]) => code >= low && code <= high)
    ) {
        return 2;
    }
    return 1;
}

export function characterProperties(code, preceding) {
    const kind = kindIn(preceding);
    const width = widthIn(preceding);
    const character = String.fromCodePoint(code);
    if (isRegionalIndicator(code)) {
        return kind === FLAG_HALF
            ? packProperties(PLAIN, width, true)
            : packProperties(FLAG_HALF, 2, false);
    }
    if (code === ZERO_WIDTH_JOINER) {
        return packProperties(kind === EMOJI ? EMOJI_JOINER : PLAIN, width, true);
    }
    if (code === EMOJI_STYLE && kind === EMOJI) {
        return packProperties(EMOJI, 2, true); // a text-style pictograph drawn as an emoji
    }
    if (joiningCharacter.test(character)) {
        return packProperties(kind === EMOJI ? EMOJI : PLAIN, width, true);
    }
    if (kind === EMOJI_JOINER && pictograph.test(character)) {
        return packProperties(EMOJI, width, true);
    }
    return packProperties(pictograph.test(character) ? EMOJI : PLAIN, baseWidth(code), false);
}

// The columns a character (a grapheme cluster) takes on the screen.
export function cellWidth(character) {
    if (character.length === 1 && character >= ' ' && character < '\x7f') {
        return 1;
    }
    let total = 0;
    let preceding = 0;
    for (const codePoint of character) {
        const properties = characterProperties(codePoint.codePointAt(0), preceding);
        total += joinsIn(properties)
            ? widthIn(properties) - widthIn(preceding)
            : widthIn(properties);
        preceding = properties;
    }
    return total;
}

// The rules as the widget's Unicode version (its API for that is proposed,
// not yet stable: the terminal needs `allowProposedApi`). The widget keeps a
// version once given it, so the addon has nothing to give up when disposed of.
export class UnicodeWidths extends Addon {
    static version = 'squawkorama';

    activate(terminal) {
        terminal.unicode.register({
            version: UnicodeWidths.version,
            wcwidth: baseWidth,
            charProperties: characterProperties,
        });
        terminal.unicode.activeVersion = UnicodeWidths.version;
    }
}
