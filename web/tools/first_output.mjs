// Runs the built program, as the page runs it, up to its first pause or read,
// and writes what it wrote until then: the picture the page shows first.
//
//     node web/tools/first_output.mjs <squawkorama.js> <squawkorama.wasm> <output file>
import { readFileSync, writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const [glue, program, outputFile] = process.argv.slice(2);

const { default: createSquawkorama } = await import(pathToFileURL(glue));
const written = [];
const parrot = await createSquawkorama({
    showOutput: bytes => written.push(Buffer.from(bytes)),
    readInput: () => new Promise(() => {}),
    instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(readFileSync(program), imports).then(({ instance }) =>
            receive(instance),
        );
        return {};
    },
});
// main runs on until it first hands the thread back, at the pause or a read;
// what it has written by then is all there.
parrot.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
const output = Buffer.concat(written);
if (output.length === 0) {
    throw new Error('The program wrote nothing before its first pause or read');
}
writeFileSync(outputFile, output);
// The run's pause would go on to its read, which waits for ever.
process.exit(0);
