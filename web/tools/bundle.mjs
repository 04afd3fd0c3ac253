// Bundles the page's modules, xterm.js and bidi-js among them, with esbuild:
// page.js and what it imports at once in one file, and each module it imports
// later (the widget with its addons and style sheet, bidi-js at the first
// right-to-left text) in a file of its own, loaded when
// first imported; the code they share in chunks. Minified, with source maps.
// The files of the bundle written before are removed first, so the site holds
// only this bundle's (the service worker keeps every file in the site).
//
//     node web/tools/bundle.mjs <page folder> <xterm.css> <site folder> <list of files written>
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { build } from 'esbuild';

const [pageFolder, xtermStyleSheet, site, listFile] = process.argv.slice(2);

function previousFiles() {
    try {
        return readFileSync(listFile, 'utf8').split('\n').filter(Boolean);
    } catch {
        return [];
    }
}
for (const file of previousFiles()) {
    for (const copy of ['', '.br', '.gz']) {
        rmSync(join(site, file + copy), { force: true });
    }
}

const { metafile } = await build({
    // The modules loaded later are entry points too, for names that say what
    // they are; page.js imports each by its own.
    entryPoints: [
        ...['page', 'widget'].map(name => join(pageFolder, `${name}.js`)),
        // The widget's style sheet, loaded with the widget.
        { in: xtermStyleSheet, out: 'xterm' },
    ],
    outdir: site,
    bundle: true,
    splitting: true,
    format: 'esm',
    // As the modules are written: every browser the page runs in has it all.
    target: 'esnext',
    minify: true,
    sourcemap: true,
    entryNames: '[name]',
    chunkNames: 'chunk-[hash]',
    // V8's hint to compile all of a file as it arrives, off the main thread,
    // rather than each function at its first call: nearly all of each is run
    // as soon as it is loaded.
    banner: { js: '//# allFunctionsCalledOnLoad' },
    legalComments: 'none',
    metafile: true,
    logLevel: 'warning',
});
const written = Object.keys(metafile.outputs).map(path => relative(site, path));
writeFileSync(listFile, `${written.join('\n')}\n`);
