// Checks the linked program against the frames listed for Asyncify: each must
// be in it, and every function that calls one of them, or one of the imports
// that hand the thread to the browser, directly must be listed too. A frame
// left out would trap at the first pause or read, in the browser only.
//
//     node web/tools/asyncify_frames.mjs <wasm-dis> <program.wasm> <symbol map> <list> <import>...
//
// The program is emcc's output, removed when the check fails so that the next
// build links again. The symbol map is emcc's --emit-symbol-map, a function's
// index and name a line, removed once read; the list is one name a line; the
// imports are those that hand the thread to the browser. Calls through a
// pointer or a virtual function are not seen here: the frames that make them
// are listed by hand (web/CMakeLists.txt).
import { execFileSync } from 'node:child_process';
import { readFileSync, rmSync } from 'node:fs';

const [wasmDis, wasm, symbolMap, listFile, ...imports] = process.argv.slice(2);

// The names as the list writes them: the map escapes a few bytes as \XX.
const names = new Map(
    readFileSync(symbolMap, 'utf8')
        .split('\n')
        .filter(line => line)
        .map(line => {
            const [index, ...name] = line.split(':');
            const unescaped = name
                .join(':')
                .replace(/\\([0-9a-f]{2})/gu, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
            return [Number(index), unescaped];
        }),
);
rmSync(symbolMap);
const listed = new Set(
    readFileSync(listFile, 'utf8')
        .split('\n')
        .filter(line => line),
);

// wasm-dis names an import $fimport$N and a defined function $N, numbered
// apart; the map numbers them together, imports first.
const text = execFileSync(wasmDis, [wasm], { encoding: 'utf8', maxBuffer: 1 << 30 });
const importCount = [...text.matchAll(/^ \(import "[^"]*" "[^"]*" \(func /gmu)].length;
const nameOf = reference =>
    names.get(
        reference.startsWith('fimport$')
            ? Number(reference.slice('fimport$'.length))
            : Number(reference) + importCount,
    );
const calls = new Map();
let caller;
for (const line of text.split('\n')) {
    const func = /^ \(func \$(\S+)/u.exec(line);
    if (func) {
        caller = nameOf(func[1]);
        calls.set(caller, new Set());
    }
    for (const [, callee] of line.matchAll(/\(call \$(\S+)/gu)) {
        calls.get(caller).add(nameOf(callee));
    }
}
// What can be on the stack below a listed frame: the functions it calls
// directly, and theirs; and whatever calls an import that unwinds.
const below = new Set(listed);
for (const [name, callees] of calls) {
    if (imports.some(unwinding => callees.has(unwinding))) {
        below.add(name);
    }
}
for (const name of below) {
    for (const callee of calls.get(name) ?? []) {
        below.add(callee);
    }
}

const present = new Set(names.values());
const problems = [];
for (const name of listed) {
    if (!present.has(name)) {
        problems.push(
            `"${name}" is listed but not in the linked program: it was renamed, or inlined ` +
                'into its callers. List the name the function has now, or leave it out if ' +
                'its callers are listed.',
        );
    }
}
for (const name of imports) {
    if (!present.has(name)) {
        problems.push(`"${name}", which hands the thread to the browser, is not in the program.`);
    }
}
// asyncify-wasm keeps the state of an unwound stack in the memory below 1024
// (page/program.js), where the linker puts nothing.
const lowest = Math.min(
    ...[...text.matchAll(/^ \(data \(i32\.const (\d+)\)/gmu)].map(([, at]) => Number(at)),
);
if (lowest < 1024) {
    problems.push(`The program's data begins at ${lowest}, where asyncify-wasm keeps its state.`);
}
const unwinding = new Set([...listed, ...imports]);
for (const name of below) {
    const unwinds = [...(calls.get(name) ?? [])].filter(callee => unwinding.has(callee));
    if (unwinds.length > 0 && !listed.has(name)) {
        problems.push(
            `"${name}" is not listed but calls ${unwinds.map(callee => `"${callee}"`).join(', ')}, ` +
                'which can hand the thread to the browser: list it, as it is written here.',
        );
    }
}
if (problems.length > 0) {
    console.error(
        `The frames Asyncify may unwind (${listFile}, from web/CMakeLists.txt) do not match the program:`,
    );
    for (const problem of problems) {
        console.error(`- ${problem}`);
    }
    rmSync(wasm, { force: true });
    process.exit(1);
}
