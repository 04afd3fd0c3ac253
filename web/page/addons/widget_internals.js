// What the page needs of the terminal widget that its public API does not
// give, each written here alone, as xterm.js 6.0.0 has it. Its tests
// (web/test/unit/widget_internals.test.mjs, and in the browsers
// web/test/browser/accessibility.test.mjs and the reading_order tests) fail
// when a release changes it.

export const CHECKED_WITH = '6.0.0';

// A character's properties as a Unicode version gives them to the widget
// (`charProperties`, whose result the API leaves opaque), packed as its
// UnicodeService packs them: kind << 3 | width << 1 | joins. The kind is the
// version's own, handed back with the next character.
export const packProperties = (kind, width, joins) => (kind << 3) | (width << 1) | (joins ? 1 : 0);
export const widthIn = properties => (properties >> 1) & 3;
export const joinsIn = properties => (properties & 1) === 1;
export const kindIn = properties => properties >> 3;

// The widget's rows for assistive technology, which it makes as its screen
// reader mode comes on.
export const accessibilityRows = terminal =>
    terminal.element.querySelector('.xterm-accessibility-tree');

// The widget's drawing of the rows in view (its DOM renderer, the one it has
// without an addon): an element a row, top to bottom, whose children it
// replaces each time it draws the row. Each child is a span drawing a run of
// cells alike, in the order written: for each cell its characters, or one
// character for a cell with none or an invisible one; nothing for the second
// half of a wide character. The span of the cursor's cell is one of its own,
// marked by classes named `xterm-cursor`, `xterm-cursor-block` and the like.
export const drawnRows = terminal => terminal.element.querySelector('.xterm-rows');
export const drawnLength = cell => (cell.isInvisible() ? 1 : cell.getChars().length || 1);
export const cursorClasses = span =>
    [...span.classList].filter(name => name.startsWith('xterm-cursor'));
