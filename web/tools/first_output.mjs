// Runs the built program, as the page runs it, up to its first pause or read,
// and writes what it wrote until then: the picture the page shows first. Then
// runs it again asked for the picture in words (--no-picture), and writes
// that line, the picture's name, without its newline.
//
//     node web/tools/first_output.mjs <squawkorama.js> <squawkorama.wasm> <picture file> <name file>
import { readFileSync, writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const [glue, program, pictureFile, nameFile] = process.argv.slice(2);

const { default: createSquawkorama } = await import(pathToFileURL(glue));
const wasm = readFileSync(program);

// The bytes written by a run with `args` up to its first pause or read.
async function firstOutput(args) {
    const written = [];
    let memory;
    const parrot = await createSquawkorama({
        instantiateWasm: (imports, receive) => {
            WebAssembly.instantiate(wasm, imports).then(({ instance }) => {
                memory = Object.values(instance.exports).find(
                    value => value instanceof WebAssembly.Memory,
                );
                receive(instance);
            });
            return {};
        },
    });
    parrot.showOutput = bytes => written.push(Buffer.from(bytes));
    parrot.readInput = () => new Promise(() => {});
    // argv on the program's stack: the name, the arguments, a null pointer.
    const pointers = ['squawkorama', ...args].map(text => {
        const bytes = new TextEncoder().encode(`${text}\0`);
        const at = parrot.stackAlloc(bytes.length);
        new Uint8Array(memory.buffer).set(bytes, at);
        return at;
    });
    const argv = parrot.stackAlloc(4 * (pointers.length + 1));
    new Uint32Array(memory.buffer, argv, pointers.length + 1).set([...pointers, 0]);
    // main runs on until it first hands the thread back, at the pause or a
    // read; what it has written by then is all there.
    parrot.ccall('main', 'number', ['number', 'number'], [pointers.length, argv], {
        async: true,
    });
    const output = Buffer.concat(written);
    if (output.length === 0) {
        throw new Error(`The program wrote nothing before its first pause or read (${args})`);
    }
    return output;
}

writeFileSync(pictureFile, await firstOutput([]));
writeFileSync(nameFile, (await firstOutput(['--no-picture'])).toString('utf8').trimEnd());
// The runs' pauses would go on to their reads, which wait for ever.
process.exit(0);
