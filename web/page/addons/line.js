// The line being typed, as its characters (grapheme clusters, runs of plain
// ASCII kept whole; see graphemes.js), and the one edit made to it: a
// replacement of a range. Offsets are in UTF-16 code units of the line's text.

import { characters } from './graphemes.js';

const isBlank = /^\s+$/u;

export class Line {
    #parts = [];
    #text = '';

    get text() {
        return this.#text;
    }

    // The characters, each { text, plain }: a plain part is a run of plain
    // ASCII characters, one column each.
    get characters() {
        return this.#parts;
    }

    // The one edit: the code units from `from` to `to` become `insert`. The
    // characters around the change are split again, as what is put in may
    // join the character before it (a mark joins a letter) or leave the one
    // after it to join another.
    replace({ from, to, insert }) {
        const { index, offset } = this.#characterAt(Math.max(0, from - 1));
        const kept = this.#parts.slice(0, index);
        let start = offset;
        const part = this.#parts[index];
        if (part?.plain && from - 1 > offset) {
            // A plain run splits anywhere: only its last character before the change is split again.
            kept.push({ text: part.text.slice(0, from - 1 - offset), plain: true });
            start = from - 1;
        }
        const changed = characters(this.#text.slice(start, from) + insert + this.#text.slice(to));
        const previous = kept.at(-1);
        if (previous?.plain && changed[0]?.plain) {
            kept[kept.length - 1] = { text: previous.text + changed.shift().text, plain: true };
        }
        this.#parts = kept.concat(changed);
        this.#text = this.#text.slice(0, from) + insert + this.#text.slice(to);
    }

    // Where the last character starts, as its reader sees it.
    get lastCharacterStart() {
        const [last] = this.#backwards();
        return last?.start ?? 0;
    }

    // Where the last word starts, the blanks after it counted in.
    get lastWordStart() {
        let start = this.#text.length;
        let inWord = false;
        for (const character of this.#backwards()) {
            const blank = isBlank.test(character.text);
            if (blank && inWord) {
                break;
            }
            inWord ||= !blank;
            start = character.start;
        }
        return start;
    }

    // The characters from the last, each with where it starts; a plain run's
    // one by one.
    *#backwards() {
        let end = this.#text.length;
        for (let index = this.#parts.length - 1; index >= 0; index--) {
            const { text, plain } = this.#parts[index];
            for (let at = text.length - 1; plain && at >= 0; at--) {
                end -= 1;
                yield { text: text[at], start: end };
            }
            if (!plain) {
                end -= text.length;
                yield { text, start: end };
            }
        }
    }

    // The part that holds the code unit at `at`, found from the line's end,
    // where edits are made, and where it begins.
    #characterAt(at) {
        let offset = this.#text.length;
        for (let index = this.#parts.length - 1; index >= 0; index--) {
            offset -= this.#parts[index].text.length;
            if (offset <= at) {
                return { index, offset };
            }
        }
        return { index: 0, offset: 0 };
    }
}

// The one replacement that makes `before` into `after`.
export function difference(before, after) {
    let start = 0;
    while (start < before.length && before[start] === after[start]) {
        start += 1;
    }
    let shared = 0;
    const most = Math.min(before.length, after.length) - start;
    while (
        shared < most &&
        before[before.length - 1 - shared] === after[after.length - 1 - shared]
    ) {
        shared += 1;
    }
    return {
        from: start,
        to: before.length - shared,
        insert: after.slice(start, after.length - shared),
    };
}
