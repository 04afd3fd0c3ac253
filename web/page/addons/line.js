// The line being typed, as its characters (grapheme clusters, runs of plain
// ASCII kept whole; see graphemes.js), and the edits a terminal in line mode
// and a phone's keyboard make to it. Offsets are in UTF-16 code units of the
// line's text.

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

    append(text) {
        this.replace(this.#text.length, this.#text.length, text);
    }

    // The characters from `start` to `end` become `text`. The characters
    // around the change are split again, as what is put in may join the
    // character before it (a mark joins a letter) or leave the one after
    // it to join another.
    replace(start, end, text) {
        const { index, offset } = this.#characterAt(Math.max(0, start - 1));
        const kept = this.#parts.slice(0, index);
        let from = offset;
        const part = this.#parts[index];
        if (part?.plain && start - 1 > offset) {
            // A plain run splits anywhere: only its last character before the change is split again.
            kept.push({ text: part.text.slice(0, start - 1 - offset), plain: true });
            from = start - 1;
        }
        const changed = characters(this.#text.slice(from, start) + text + this.#text.slice(end));
        const previous = kept.at(-1);
        if (previous?.plain && changed[0]?.plain) {
            kept[kept.length - 1] = { text: previous.text + changed.shift().text, plain: true };
        }
        this.#parts = kept.concat(changed);
        this.#text = this.#text.slice(0, start) + text + this.#text.slice(end);
    }

    // Erases the last character, as its reader sees it.
    eraseLast() {
        const [last] = this.#backwards();
        if (last !== undefined) {
            this.#eraseFrom(last.start);
        }
    }

    // Erases the last word and the blanks after it.
    eraseWord() {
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
        this.#eraseFrom(start);
    }

    clear() {
        this.#parts = [];
        this.#text = '';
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

    #eraseFrom(start) {
        if (start === this.#text.length) {
            return;
        }
        const { index, offset } = this.#characterAt(start);
        const part = this.#parts[index];
        const kept = this.#parts.slice(0, index);
        if (part.plain && start > offset) {
            kept.push({ text: part.text.slice(0, start - offset), plain: true });
        }
        this.#parts = kept;
        this.#text = this.#text.slice(0, start);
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

// The one replacement that makes `before` into `after`: the code units from
// `start` to `end` of `before` become `text`.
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
    return { start, end: before.length - shared, text: after.slice(start, after.length - shared) };
}
