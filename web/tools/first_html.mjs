// Writes the page with the program's first output already in it: the
// picture in the terminal's box, so that the first paint shows it before any
// script has loaded, named for those who do not see it as the program names
// it (web/tools/first_output.mjs). The page's box holds an empty
// `<pre role="img">` for it. The build fails if the output is not what plain
// text shows (web/page/stand_in.js takes over the element and goes on from
// that text), if the name leaves out the words the picture shows, or if the
// security policy does not allow each of the page's inline scripts by its
// hash.
//
//     node web/tools/first_html.mjs <index.html> <security headers> <picture> <name> <written index.html>
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';

const ESCAPES = { '&': '&amp;', '"': '&quot;', '<': '&lt;', '>': '&gt;' };

const [template, headersFile, pictureFile, nameFile, written] = process.argv.slice(2);

const output = readFileSync(pictureFile, 'utf8');
const name = readFileSync(nameFile, 'utf8');
// Plain text stops at the first control character but a newline or a tab, as
// the stand-in's does.
// eslint-disable-next-line no-control-regex
const control = output.search(/[\0-\x08\x0b-\x1f\x7f]/u);
if (control >= 0) {
    throw new Error(
        `The first output holds a control character at ${control}: plain text cannot show it`,
    );
}

const page = readFileSync(template, 'utf8');
const policy = JSON.parse(readFileSync(headersFile, 'utf8'))['Content-Security-Policy'];
const scriptSources = /(?:^|;)\s*script-src ([^;]*)/u.exec(policy)?.[1].split(' ') ?? [];
for (const [, script] of page.matchAll(/<script>([^]*?)<\/script>/gu)) {
    const hash = `'sha256-${createHash('sha256').update(script).digest('base64')}'`;
    if (!scriptSources.includes(hash)) {
        throw new Error(
            `${headersFile}: script-src does not allow the page's inline script, ${hash}`,
        );
    }
}
const box = '<pre role="img"></pre>';
if (page.split(box).length !== 2) {
    throw new Error(`${template} should hold one ${box} for the picture`);
}
const words = text => text.match(/[A-Z]{2,}/gu) ?? [];
const unnamed = words(output).filter(word => !words(name).includes(word));
if (unnamed.length > 0) {
    throw new Error(`The picture's name "${name}" leaves out the words it shows: ${unnamed}`);
}

const escaped = output.replace(/[&<>]/gu, character => ESCAPES[character]);
// A newline just after <pre> is dropped by the HTML parser: the first one is
// written twice.
const attribute = name.replace(/[&"<>]/gu, character => ESCAPES[character]);
const filled = `<pre role="img" aria-label="${attribute}">${escaped.startsWith('\n') ? '\n' : ''}${escaped}</pre>`;
writeFileSync(
    written,
    page.replace(box, () => filled),
);
