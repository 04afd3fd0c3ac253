// Runs the parrot, built as WebAssembly, on a terminal widget, and edits the
// lines it reads as a terminal in line mode does.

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

const terminal = new Terminal({
    cols: 80,
    rows: 24,
    convertEol: true, // the program ends its lines with a bare newline
    fontFamily: 'monospace',
    fontSize: 15,
    scrollback: 1000,
});
terminal.open(document.getElementById('terminal'));
window.terminal = terminal; // for the browser tests and the developer console

const message = document.getElementById('message');
const again = document.getElementById('again');
let editor = null;
terminal.onData(keys => editor?.press(keys));

async function run() {
    again.hidden = true;
    message.textContent = '';
    terminal.reset();
    // Backspace at the start of a wrapped row erases at the end of the row above.
    terminal.write('\x1b[?45h');
    editor = new LineEditor(terminal);
    const lineEditor = editor;
    const parrot = await createSquawkorama({
        showOutput: bytes => terminal.write(bytes),
        readInput: capacity => lineEditor.read(capacity),
        instantiateWasm(imports, receive) {
            program.then(module => WebAssembly.instantiate(module, imports)).then(receive);
            return {};
        },
    });
    // main returns only when the run ends, the pause and the reads included.
    const ended = parrot.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
    // Only now: focusing lays the page out, which would hold up the picture.
    terminal.focus();
    await ended;
    editor = null;
    message.textContent = 'The parrot has flown off.';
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
