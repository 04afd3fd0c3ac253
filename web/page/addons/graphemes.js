// Text split into characters as its reader sees them (grapheme clusters), with
// runs of plain ASCII kept whole, for the line editor.

// Made when first needed: making one takes the main thread 10 ms or more,
// which the widget's start, and plain ASCII typed, can do without.
let segmenter = null;
const isPlain = (text, index) => text[index] >= ' ' && text[index] < '\x7f';
const plainRun = /[ -~]+/y;

// The segmenter's time grows with the square of its text's length.
function segmentInPieces(text, found) {
    const piece = 256;
    let carry = '';
    for (let start = 0; start < text.length; start += piece) {
        segmenter ??= new Intl.Segmenter();
        const parts = Array.from(
            segmenter.segment(carry + text.slice(start, start + piece)),
            part => part.segment,
        );
        carry = parts.pop();
        found.push(...parts.map(cluster => ({ text: cluster, plain: false })));
    }
    found.push({ text: carry, plain: false });
}

// `text` as its user sees its characters (grapheme clusters): runs of plain
// ASCII characters, each one column and one character, and single characters
// of any other kind. The segmenter sees only the stretches that are not plain,
// with the plain characters beside them: a mark may join the one before, a
// sign the one after.
export function characters(text) {
    const found = [];
    let index = 0;
    while (index < text.length) {
        plainRun.lastIndex = index;
        if (plainRun.test(text)) {
            const end =
                plainRun.lastIndex < text.length ? plainRun.lastIndex - 1 : plainRun.lastIndex;
            if (end > index) {
                found.push({ text: text.slice(index, end), plain: true });
                index = end;
                continue;
            }
        }
        let end = index;
        let sawOther = false;
        while (end < text.length) {
            const plain = isPlain(text, end);
            end += 1;
            if (!plain) {
                sawOther = true;
            } else if (sawOther && (end === text.length || isPlain(text, end))) {
                break;
            }
        }
        segmentInPieces(text.slice(index, end), found);
        index = end;
    }
    return found;
}
