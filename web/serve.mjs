// Serves the built page on localhost as a web server should: each file's
// brotli or gzip copy, made by the build, to a browser that takes it, and a
// cache policy that has the browser ask again, cheaply, before reusing a file.
//
//     node web/serve.mjs [folder] [port]
//
// The folder is build/wasm/site unless given; the port is 8000.
import { readFile, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.mjs': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
    '.txt': 'text/plain; charset=utf-8',
};

// The copies the build makes, the smaller first.
const encodings = [
    { name: 'br', suffix: '.br' },
    { name: 'gzip', suffix: '.gz' },
];

async function findFile(path) {
    try {
        const found = await stat(path);
        return found.isFile() ? found : null;
    } catch {
        return null;
    }
}

// The file to send for `path`: its copy in the first encoding the browser
// accepts, else the file itself.
async function chooseVariant(path, acceptEncoding = '') {
    const accepted = acceptEncoding.split(',').map(part => part.trim().split(';')[0]);
    for (const { name, suffix } of encodings) {
        const found = accepted.includes(name) ? await findFile(path + suffix) : null;
        if (found) {
            return { path: path + suffix, found, encoding: name };
        }
    }
    const found = await findFile(path);
    return found && { path, found, encoding: null };
}

// An HTTP server of the files under `root`.
export function createSiteServer(root) {
    const top = resolve(root);
    return createServer(async (request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        const path = join(top, normalize(name.endsWith('/') ? `${name}index.html` : name));
        const variant = path.startsWith(top + sep) && (await chooseVariant(path, request.headers['accept-encoding']));
        if (!variant) {
            response.writeHead(404).end();
            return;
        }
        const tag = `"${variant.found.size.toString(36)}-${variant.found.mtimeMs.toString(36)}"`;
        const headers = {
            'Content-Type': types[extname(path)] ?? 'application/octet-stream',
            // The names stay the same from one build to the next, so a
            // browser may keep a file but must check it is still current.
            'Cache-Control': 'no-cache',
            ETag: tag,
            Vary: 'Accept-Encoding',
        };
        if (variant.encoding) {
            headers['Content-Encoding'] = variant.encoding;
        }
        if (request.headers['if-none-match'] === tag) {
            response.writeHead(304, headers).end();
            return;
        }
        const body = await readFile(variant.path);
        response.writeHead(200, { ...headers, 'Content-Length': body.length });
        response.end(request.method === 'HEAD' ? undefined : body);
    });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const root = process.argv[2] ?? fileURLToPath(new URL('../build/wasm/site', import.meta.url));
    const port = Number(process.argv[3] ?? 8000);
    createSiteServer(root).listen(port, '127.0.0.1', () => {
        console.log(`Serving ${root} on http://127.0.0.1:${port}/`);
    });
}
