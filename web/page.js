// Runs the parrot, built as WebAssembly, on a terminal widget, and edits the
// lines it reads as a terminal in line mode does.

import { LineEditor, unicodeVersion } from './line_editor.js';

// Compiled once, instantiated afresh for every run. The compiling starts
// first, to go on beside the loading of the rest; compiling the whole
// download is faster here than compiling it as it streams in.
const program = fetch('squawkorama.wasm')
    .then(response => response.arrayBuffer())
    .then(bytes => WebAssembly.compile(bytes));
const [{ Terminal }, { default: createSquawkorama }] = await Promise.all([
    import('./xterm.mjs'),
    import('./squawkorama.js'),
]);

const fullFontSize = 15;
const terminal = new Terminal({
    cols: 80,
    rows: 24,
    convertEol: true, // the program ends its lines with a bare newline
    fontFamily: 'monospace',
    fontSize: fullFontSize,
    scrollback: 1000,
    // The rows, and what is written as it comes, for assistive technology.
    screenReaderMode: true,
    allowProposedApi: true, // for the Unicode rules, shared with the line editor
});
terminal.unicode.register(unicodeVersion);
terminal.unicode.activeVersion = unicodeVersion.version;
terminal.open(document.getElementById('terminal'));
terminal.textarea.setAttribute('aria-describedby', 'keys');
window.terminal = terminal; // for the browser tests and the developer console

// Tab and Shift-Tab move the focus, as everywhere on the page: the line takes
// no tabs. Ctrl-C copies when something is selected, and interrupts when not.
terminal.attachCustomKeyEventHandler(event => {
    const copying = event.ctrlKey && !event.altKey && event.key.toLowerCase() === 'c' && terminal.hasSelection();
    return event.key !== 'Tab' && !copying;
});

// With the screen reader's support on, the widget leaves out text put in
// without a key pressed, as an emoji picker puts it in: the line takes it here.
let keyDown = false;
terminal.textarea.addEventListener('keydown', () => {
    keyDown = true;
});
terminal.textarea.addEventListener('keyup', () => {
    keyDown = false;
});
terminal.textarea.addEventListener('input', event => {
    if (event.inputType === 'insertText' && event.data && !event.isComposing && !keyDown) {
        editor?.press(event.data);
    }
});

// The picture needs all 80 columns: on a narrow screen the font shrinks until
// the whole terminal fits the width.
function fitToWidth() {
    const container = document.getElementById('terminal');
    const padding = element => {
        const style = getComputedStyle(element);
        return parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    };
    const available = document.documentElement.clientWidth - padding(document.body) - padding(container);
    const width = container.querySelector('.xterm-screen').offsetWidth;
    const fitting = Math.floor(((terminal.options.fontSize * available) / width) * 10) / 10;
    terminal.options.fontSize = Math.min(fullFontSize, fitting);
}
window.addEventListener('resize', fitToWidth);

const message = document.getElementById('message');
const again = document.getElementById('again');
let editor = null;
terminal.onData(keys => editor?.press(keys));

// The widget's live region says what is written, but stops after a screenful
// (the picture) until a key is pressed: when the program waits for a line, the
// lines just before the cursor, up to a blank one, are said again here.
const asking = document.getElementById('asking');
function sayWhatIsAsked() {
    const buffer = terminal.buffer.active;
    const lines = [];
    for (let y = buffer.baseY + buffer.cursorY; y >= 0; y--) {
        const text = buffer.getLine(y).translateToString(true).trim();
        if (text === '') {
            break;
        }
        lines.unshift(text);
    }
    asking.textContent = lines.join(' ');
}

async function run() {
    again.hidden = true;
    message.textContent = '';
    asking.textContent = '';
    terminal.reset();
    let interrupt;
    const interrupted = new Promise(resolve => {
        interrupt = resolve;
    });
    editor = new LineEditor(terminal, interrupt);
    const lineEditor = editor;
    const parrot = await createSquawkorama({
        showOutput: bytes => terminal.write(bytes),
        readInput: capacity => {
            terminal.write('', sayWhatIsAsked);
            return lineEditor.read(capacity);
        },
        instantiateWasm(imports, receive) {
            program.then(module => WebAssembly.instantiate(module, imports)).then(receive);
            return {};
        },
    });
    // main returns only when the run ends, the pause and the reads included.
    const ended = parrot.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
    // Only now: focusing lays the page out, which would hold up the picture.
    terminal.focus();
    fitToWidth();
    const end = await Promise.race([ended.then(() => 'flown off'), interrupted.then(() => 'interrupted')]);
    editor = null;
    if (end === 'interrupted') {
        // The run cannot be stopped from outside, and its pause or read would
        // go on later: it is cut off from the page instead.
        parrot.showOutput = () => {};
        parrot.readInput = () => new Promise(() => {});
    }
    message.textContent = end === 'interrupted' ? 'The parrot was interrupted.' : 'The parrot has flown off.';
    again.hidden = false;
    again.focus();
}

function start() {
    run().catch(error => {
        message.textContent = `The parrot could not start: ${error.message}`;
    });
}

again.addEventListener('click', start);
start();
