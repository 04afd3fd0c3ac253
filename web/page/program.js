// Loads the program, built as WebAssembly, and starts its runs: compiled once,
// a new instance for every run, cut off from the page when interrupted.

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
    #factory;

    // The compiling starts first, to go on beside the loading of the rest;
    // compiling the whole download is faster here than compiling it as it
    // streams in.
    constructor(url) {
        this.#compiled = fetch(url)
            .then(response => response.arrayBuffer())
            .then(bytes => WebAssembly.compile(bytes));
        this.#factory = import('./squawkorama.js').then(module => module.default);
    }

    // Starts a run that shows its output with `write(bytes)` and reads with
    // `readLine()`, which resolves with a line's text and its end, a newline or
    // none (none at all at the end of input). Resolves once main has started,
    // with the run: `ended` settles when the run ends, the pause and the reads
    // included.
    async start({ write, readLine }) {
        const reads = new LineReads(readLine);
        const createSquawkorama = await this.#factory;
        const parrot = await createSquawkorama({
            showOutput: write,
            readInput: capacity => reads.read(capacity),
            instantiateWasm: (imports, receive) => {
                this.#compiled
                    .then(module => WebAssembly.instantiate(module, imports))
                    .then(receive);
                return {};
            },
        });
        return {
            ended: parrot.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }),
            // The run cannot be stopped from outside, and its pause or read
            // would go on later: it is cut off from the page instead.
            cutOff() {
                parrot.showOutput = () => {};
                parrot.readInput = () => new Promise(() => {});
            },
        };
    }
}
