// What the page needs of the terminal widget that its public API does not
// give, each written here alone, as xterm.js 6.0.0 has it. Its tests
// (web/test/unit/widget_internals.test.mjs, and in the browsers
// web/test/browser/accessibility.test.mjs) fail when a release changes it.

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
