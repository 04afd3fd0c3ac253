// Loads the program, built as WebAssembly, and starts its runs: compiled once,
// a new instance for every run, cut off from the page when interrupted.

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
    // `read(capacity)`, which resolves with up to `capacity` bytes of a line
    // (none at the end of input). Resolves once main has started, with the
    // run: `ended` settles when the run ends, the pause and the reads included.
    async start({ write, read }) {
        const createSquawkorama = await this.#factory;
        const parrot = await createSquawkorama({
            showOutput: write,
            readInput: read,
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
