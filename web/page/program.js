// Loads the program, built as WebAssembly, and starts its runs: compiled once,
// a new instance for every run, cut off from the page when interrupted.

import { instantiate } from 'asyncify-wasm';

const encoder = new TextEncoder();

// The program reads bytes, as many as it has room for: a longer line is
// handed over in pieces, the rest kept for its next reads.
export class LineReads {
    #readLine;
    #rest = null;

    // `readLine()` resolves with a line's text and its end.
    constructor(readLine) {
        this.#readLine = readLine;
    }

    // Resolves with 1 to `capacity` bytes, or with none at the end of input.
    async read(capacity) {
        this.#rest ??= encoder.encode(await this.#readLine());
        const bytes = this.#rest.subarray(0, capacity);
        this.#rest = this.#rest.length > capacity ? this.#rest.subarray(capacity) : null;
        return bytes;
    }
}

export class Program {
    #compiled;

    // `bytes` resolves with the program's WebAssembly. The compiling starts
    // at once, to go on beside the loading of the rest; compiling the whole
    // download is faster here than compiling it as it streams in.
    constructor(bytes) {
        this.#compiled = Promise.resolve(bytes).then(wasm => WebAssembly.compile(wasm));
    }

    // The program downloaded: `download` resolves with a fetch's response.
    static downloaded(download) {
        return new Program(
            download.then(response => {
                if (!response.ok) {
                    throw new Error(`${response.url}: ${response.status} ${response.statusText}`);
                }
                return response.arrayBuffer();
            }),
        );
    }

    // Starts a run, with the command line's `args`, that shows its output with
    // `write(bytes)` and reads with `readLine()`, which resolves with a line's
    // text and its end, a newline or none (none at all at the end of input).
    // Resolves once main has started, with the run: `ended` settles with
    // main's exit status when the run ends, the pause and the reads included.
    async start({ write, readLine, args = [] }) {
        const reads = new LineReads(readLine);
        let show = write;
        let read = capacity => reads.read(capacity);
        const memory = () => new Uint8Array(instance.exports.memory.buffer);
        const instance = await instantiate(await this.#compiled, {
            page: {
                show_output: (at, size) => show(memory().slice(at, at + size)),
                read_input: async (at, capacity) => {
                    const bytes = await read(capacity);
                    memory().set(bytes, at);
                    return bytes.length;
                },
                pause_for: milliseconds =>
                    new Promise(resolve => setTimeout(resolve, milliseconds)),
            },
            wasi_snapshot_preview1: {
                proc_exit: status => {
                    throw new Error(`The program stopped with status ${status}`);
                },
            },
        });
        const { _initialize: initialize, main, malloc } = instance.exports;
        await initialize();
        const argv = await commandLine(['squawkorama', ...args], malloc, memory);
        return {
            ended: main(args.length + 1, argv),
            // The run cannot be stopped from outside, and its pause or read
            // would go on later: it is cut off from the page instead.
            cutOff() {
                show = () => {};
                read = () => new Promise(() => {});
            },
        };
    }
}

// The command line in the program's memory, as main takes it: each argument
// with a NUL after it, then their addresses and a null one.
async function commandLine(args, malloc, memory) {
    const addresses = [];
    for (const arg of args) {
        const bytes = encoder.encode(`${arg}\0`);
        const at = await malloc(bytes.length);
        memory().set(bytes, at);
        addresses.push(at);
    }
    const argv = await malloc(4 * (addresses.length + 1));
    new Uint32Array(memory().buffer, argv, addresses.length + 1).set([...addresses, 0]);
    return argv;
}
