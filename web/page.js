// Runs the parrot, built as WebAssembly, on a terminal widget, and edits the
// lines it reads as a terminal in line mode does.

// Compiled once, instantiated afresh for every run. The compiling starts
// first, to go on beside the loading of the rest; compiling the whole
// download is faster here than compiling it as it streams in.
const program = fetch('squawkorama.wasm')
    .then(response => response.arrayBuffer())
    .then(bytes => WebAssembly.compile(bytes));
// The terminal widget is most of what the page loads: the program starts
// without it, and what it writes meanwhile is shown as plain text.
const widgetLoaded = import('./xterm.mjs');
const { default: createSquawkorama } = await import('./squawkorama.js');

// One key as the widget reports it: an escape sequence (arrows, function
// keys), which line input has no use for, or a single character.
const keyPattern = /^(?:\x1b(?:\[[0-?]*[ -/]*[@-~]|O.)?|[\s\S])/u;
const encoder = new TextEncoder();

// Keys come in whenever they are pressed or pasted, but are taken, echoed
// and edited only while the program reads, one line at a time, as a Windows
// console does with keys typed ahead.
class LineEditor {
    #terminal;
    #keys = ''; // pressed but not yet taken
    #line = []; // the characters of the line being typed, as echoed
    #ended = new Uint8Array(0); // the ended line's bytes that are still unread
    #read = null; // the program's read that waits for a line

    constructor(terminal) {
        this.#terminal = terminal;
    }

    press(keys) {
        this.#keys += keys;
        this.#serve();
    }

    // Resolves with 1 to `capacity` bytes of an ended line, its newline last.
    read(capacity) {
        return new Promise(resolve => {
            this.#read = { capacity, resolve };
            this.#serve();
        });
    }

    #serve() {
        if (this.#read === null) {
            return;
        }
        while (this.#ended.length === 0 && this.#keys !== '') {
            const [key] = this.#keys.match(keyPattern);
            this.#keys = this.#keys.slice(key.length);
            this.#take(key);
        }
        if (this.#ended.length > 0) {
            const { capacity, resolve } = this.#read;
            this.#read = null;
            resolve(this.#ended.slice(0, capacity));
            this.#ended = this.#ended.subarray(capacity);
        }
    }

    #take(key) {
        if (key === '\r' || key === '\n') {
            this.#terminal.write('\r\n');
            this.#ended = encoder.encode(this.#line.join('') + '\n');
            this.#line = [];
        } else if (key === '\x7f' || key === '\b') {
            if (this.#line.pop() !== undefined) {
                this.#terminal.write('\b\x1b[K'); // back one, erase to the end of the row
            }
        } else if (key >= ' ' || key === '\t') {
            this.#line.push(key);
            this.#terminal.write(key);
        }
    }
}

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
// widget would pass them on; the line editor gets them once the widget has.
let typedEarly = '';
function keyBeforeWidget(event) {
    const named = { Enter: '\r', Backspace: '\x7f' };
    const key = named[event.key] ?? event.key;
    if (!event.ctrlKey && !event.altKey && !event.metaKey && [...key].length === 1) {
        typedEarly += key;
        event.preventDefault();
    }
}
function pasteBeforeWidget(event) {
    typedEarly += event.clipboardData.getData('text/plain').replace(/\r?\n/gu, '\r');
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
const firstRun = startProgram(capacity => widgetReady.then(() => editor.read(capacity)));

const { Terminal } = await widgetLoaded;
terminal = new Terminal({
    cols: 80,
    rows: 24,
    convertEol: true, // the program ends its lines with a bare newline
    fontFamily: 'monospace',
    fontSize: 15,
    scrollback: 1000,
});
terminal.open(box);
window.terminal = terminal; // for the browser tests and the developer console

const message = document.getElementById('message');
const again = document.getElementById('again');
terminal.onData(keys => editor?.press(keys));

function prepareTerminal() {
    terminal.reset();
    // Backspace at the start of a wrapped row erases at the end of the row above.
    terminal.write('\x1b[?45h');
    editor = new LineEditor(terminal);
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
    return { ended: parrot.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }) };
}

async function finishRun({ ended }) {
    // Only now: focusing lays the page out, which would hold up the picture.
    terminal.focus();
    await ended;
    editor = null;
    message.textContent = 'The parrot has flown off.';
    again.hidden = false;
    again.focus();
}

async function run() {
    again.hidden = true;
    message.textContent = '';
    prepareTerminal();
    const lineEditor = editor;
    await finishRun(await startProgram(capacity => lineEditor.read(capacity)));
}

function report(error) {
    message.textContent = `The parrot could not start: ${error.message}`;
}

// The widget takes over from the stand-in: what the program has written so
// far, then the keys typed meanwhile.
prepareTerminal();
outputBeforeWidget.handTo(terminal);
showOutput = bytes => terminal.write(bytes);
// Focused now, not once the run has started, lest keys go nowhere meanwhile.
terminal.focus();
document.removeEventListener('keydown', keyBeforeWidget);
document.removeEventListener('paste', pasteBeforeWidget);
editor.press(typedEarly);
widgetIsReady();
firstRun.then(finishRun).catch(report);

again.addEventListener('click', () => run().catch(report));
