// Runs the built program, as the page runs it (web/page/program.js), up to its
// first pause or read, and writes what it wrote until then: the picture the
// page shows first. Then runs it again asked for the picture in words
// (--no-picture), and writes that line, the picture's name, without its
// newline.
//
//     node web/tools/first_output.mjs <squawkorama.wasm> <picture file> <name file>
import { readFileSync, writeFileSync } from 'node:fs';
import { Program } from '../page/program.js';

const [wasm, pictureFile, nameFile] = process.argv.slice(2);

const program = new Program(readFileSync(wasm));

// The bytes written by a run with `args` up to its first pause or read: main
// runs on until it first hands the thread back, and what it has written by
// then is all there once it has started.
async function firstOutput(args) {
    const written = [];
    await program.start({
        write: bytes => written.push(Buffer.from(bytes)),
        readLine: () => new Promise(() => {}),
        args,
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
