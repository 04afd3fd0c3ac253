// Runs the parrot, built as WebAssembly, on a terminal widget, and edits the
// lines it reads as a terminal in line mode does.

import { LineEditor, unicodeVersion } from './line_editor.js';

// Compiled once, instantiated afresh for every run. The compiling starts
// first, to go on beside the loading of the rest; compiling the whole
// download is faster here than compiling it as it streams in.
const program = fetch('squawkorama.wasm')
    .then(response => response.arrayBuffer())
    .then(bytes => WebAssembly.compile(bytes));
const { default: createSquawkorama } = await import('./squawkorama.js');

// What the program writes before the widget has loaded: kept, to be written
// to the widget once, in one piece, and shown meanwhile in the widget's box
// as plain text in its font and colours. The text stops at the first control
// character other than a newline or a tab, such as the escape that clears the
// screen, which plain text cannot show; the widget shows the rest.
class OutputBeforeWidget {
    #chunks = [];
    #decoder = new TextDecoder();
    #view;
    #stopped = false;

    constructor(box) {
        this.#view = box.appendChild(document.createElement('pre'));
    }

    write(bytes) {
        this.#chunks.push(bytes);
        if (this.#stopped) {
            return;
        }
        const text = this.#decoder.decode(bytes, { stream: true });
        const end = text.search(/[\0-\x08\x0b-\x1f\x7f]/u);
        this.#stopped = end >= 0;
        this.#view.append(this.#stopped ? text.slice(0, end) : text);
    }

    // The text stays over the widget until the widget has drawn it.
    handTo(terminal) {
        const bytes = new Uint8Array(this.#chunks.reduce((size, chunk) => size + chunk.length, 0));
        let offset = 0;
        for (const chunk of this.#chunks) {
            bytes.set(chunk, offset);
            offset += chunk.length;
        }
        terminal.write(bytes, () => requestAnimationFrame(() => this.#view.remove()));
    }
}

// Keys pressed or pasted before the widget is there to take them, as the
// widget would pass them on, an input event at a time; the line editor gets
// them once the widget has.
const typedEarly = [];
function keyBeforeWidget(event) {
    const named = { Enter: '\r', Backspace: '\x7f' };
    const key = named[event.key] ?? event.key;
    if (!event.ctrlKey && !event.altKey && !event.metaKey && [...key].length === 1) {
        typedEarly.push(key);
        event.preventDefault();
    }
}
function pasteBeforeWidget(event) {
    typedEarly.push(event.clipboardData.getData('text/plain').replace(/\r?\n/gu, '\r'));
    event.preventDefault();
}
document.addEventListener('keydown', keyBeforeWidget);
document.addEventListener('paste', pasteBeforeWidget);

const box = document.getElementById('terminal');
const outputBeforeWidget = new OutputBeforeWidget(box);
let showOutput = bytes => outputBeforeWidget.write(bytes);

// The first run starts at once, on the stand-in; its reads wait for the widget.
let terminal = null;
let editor = null;
let widgetIsReady;
const widgetReady = new Promise(resolve => {
    widgetIsReady = resolve;
});
const firstRun = startProgram(capacity => widgetReady.then(() => readLine(editor, capacity)));

// The terminal widget is most of what the page loads, and starting it takes
// the main thread a while: it is fetched only once the program's first
// output, up to its first pause or read, is on the screen as plain text.
await firstRun.catch(() => {});
await new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve)));
const { Terminal } = await import('./xterm.mjs');
const fullFontSize = 15;
terminal = new Terminal({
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
terminal.open(box);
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
    const padding = element => {
        const style = getComputedStyle(element);
        return parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    };
    const available = document.documentElement.clientWidth - padding(document.body) - padding(box);
    const width = box.querySelector('.xterm-screen').offsetWidth;
    const fitting = Math.floor(((terminal.options.fontSize * available) / width) * 10) / 10;
    terminal.options.fontSize = Math.min(fullFontSize, fitting);
}
window.addEventListener('resize', fitToWidth);

const message = document.getElementById('message');
const again = document.getElementById('again');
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

function readLine(lineEditor, capacity) {
    terminal.write('', sayWhatIsAsked);
    return lineEditor.read(capacity);
}

// A new line editor for a run; resolves when the user interrupts the run.
function prepareTerminal() {
    again.hidden = true;
    message.textContent = '';
    asking.textContent = '';
    terminal.reset();
    return new Promise(resolve => {
        editor = new LineEditor(terminal, resolve);
    });
}

// Resolves once main has started; `ended` settles when the run ends, the
// pause and the reads included.
async function startProgram(readInput) {
    const parrot = await createSquawkorama({
        showOutput: bytes => showOutput(bytes),
        readInput,
        instantiateWasm(imports, receive) {
            program.then(module => WebAssembly.instantiate(module, imports)).then(receive);
            return {};
        },
    });
    return { parrot, ended: parrot.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }) };
}

async function finishRun({ parrot, ended }, interrupted) {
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

async function run() {
    const interrupted = prepareTerminal();
    const lineEditor = editor;
    await finishRun(await startProgram(capacity => readLine(lineEditor, capacity)), interrupted);
}

function report(error) {
    message.textContent = `The parrot could not start: ${error.message}`;
}

// The widget takes over from the stand-in: what the program has written so
// far, then the keys typed meanwhile.
const firstInterrupted = prepareTerminal();
fitToWidth();
outputBeforeWidget.handTo(terminal);
showOutput = bytes => terminal.write(bytes);
// Focused now, not once the run has started, lest keys go nowhere meanwhile.
terminal.focus();
document.removeEventListener('keydown', keyBeforeWidget);
document.removeEventListener('paste', pasteBeforeWidget);
for (const keys of typedEarly) {
    editor.press(keys);
}
widgetIsReady();
firstRun.then(started => finishRun(started, firstInterrupted)).catch(report);

again.addEventListener('click', () => run().catch(report));
// Only now, the page at work: keeping its files for the next visit (offline.js).
import('./offline.js');
