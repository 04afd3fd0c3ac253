// Serves the built page on localhost as a web server should: each file's
// brotli or gzip copy, made by the build, to a browser that takes it; a cache
// policy that has the browser ask again, cheaply, before reusing a file; and
// the security headers the page is built to run under.
//
//     node web/server/serve.mjs [folder] [port]
//
// The folder is build/wasm/site unless given; the port is 8000.
//
// Written here rather than taken from a static file server library: sirv 3,
// the one that serves precompressed copies, pipes a read stream to the
// response with nothing listening for its errors (a file removed during a
// rebuild ends the process), reads the file for HEAD, answers every method,
// and by default lists the folder once at start, so that a rebuild under it
// is sent with the old length.
import { readFileSync } from 'node:fs';
import { open, realpath } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { pipeline } from 'node:stream/promises';
import { fileURLToPath } from 'node:url';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.mjs': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
    '.txt': 'text/plain; charset=utf-8',
};

// What the page needs and nothing more, as every host of it sends: see
// web/hosting/HOSTING.in for why each is as it is.
export const securityHeaders = JSON.parse(
    readFileSync(new URL('../hosting/security_headers.json', import.meta.url), 'utf8'),
);

// The copies the build makes, the smaller first.
const encodings = [
    { name: 'br', suffix: '.br' },
    { name: 'gzip', suffix: '.gz' },
];

class Refusal extends Error {
    constructor(status, headers = {}) {
        super(`${status}`);
        this.status = status;
        this.headers = headers;
    }
}

// The file's path under `top` for a request's URL path: refused if it cannot
// be decoded, holds a backslash or a NUL, or has a segment that begins with a
// dot (`..` and hidden files alike, %2f-encoded slashes included).
function pathOf(top, url) {
    let name;
    try {
        name = decodeURIComponent(new URL(url, 'http://localhost').pathname);
    } catch {
        throw new Refusal(400);
    }
    if (/[\\\0]/u.test(name)) {
        throw new Refusal(400);
    }
    if (name.split('/').some(segment => segment.startsWith('.'))) {
        throw new Refusal(404);
    }
    return join(top, name.endsWith('/') ? `${name}index.html` : name);
}

// An open regular file at `path`, if its real path is still under `top`:
// no symlink out of the folder.
async function openInside(top, path) {
    let real;
    try {
        real = await realpath(path);
    } catch {
        return null;
    }
    if (!real.startsWith(top + sep)) {
        return null;
    }
    const file = await open(real);
    const stats = await file.stat();
    if (!stats.isFile()) {
        await file.close();
        return null;
    }
    return { file, stats };
}

// The file to send for `path`: its copy in the first encoding the browser
// accepts, else the file itself.
async function chooseVariant(top, path, acceptEncoding = '') {
    const accepted = acceptEncoding.split(',').map(part => part.trim().split(';')[0]);
    for (const { name, suffix } of encodings) {
        const found = accepted.includes(name) ? await openInside(top, path + suffix) : null;
        if (found) {
            return { ...found, encoding: name };
        }
    }
    const found = await openInside(top, path);
    return found && { ...found, encoding: null };
}

async function respond(top, request, response) {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
        throw new Refusal(405, { Allow: 'GET, HEAD' });
    }
    const path = pathOf(top, request.url);
    const variant = await chooseVariant(top, path, request.headers['accept-encoding']);
    if (!variant) {
        throw new Refusal(404);
    }
    const { file, stats, encoding } = variant;
    try {
        const tag = `"${stats.size.toString(36)}-${stats.mtimeMs.toString(36)}"`;
        const headers = {
            ...securityHeaders,
            'Content-Type': types[extname(path)] ?? 'application/octet-stream',
            // The names stay the same from one build to the next, so a
            // browser may keep a file but must check it is still current.
            'Cache-Control': 'no-cache',
            ETag: tag,
            Vary: 'Accept-Encoding',
        };
        if (encoding) {
            headers['Content-Encoding'] = encoding;
        }
        if (request.headers['if-none-match'] === tag) {
            response.writeHead(304, headers).end();
            return;
        }
        response.writeHead(200, { ...headers, 'Content-Length': stats.size });
        if (request.method === 'HEAD') {
            response.end();
            return;
        }
        // Read from the file opened above, so that the length sent is its own.
        const body =
            stats.size > 0 ? file.createReadStream({ autoClose: false, end: stats.size - 1 }) : [];
        await pipeline(body, response);
    } finally {
        await file.close();
    }
}

// An HTTP server of the files under `root`. A request that fails, whatever
// the reason, gets its status, or 500, and the server goes on.
export async function createSiteServer(root) {
    const top = await realpath(resolve(root));
    return createServer((request, response) => {
        respond(top, request, response).catch(error => {
            if (response.headersSent) {
                response.destroy();
                return;
            }
            const status = error instanceof Refusal ? error.status : 500;
            response
                .writeHead(status, { ...securityHeaders, ...error.headers, 'Content-Length': 0 })
                .end();
        });
    });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const root =
        process.argv[2] ?? fileURLToPath(new URL('../../build/wasm/site', import.meta.url));
    const port = Number(process.argv[3] ?? 8000);
    (await createSiteServer(root)).listen(port, '127.0.0.1', () => {
        console.log(`Serving ${root} on http://127.0.0.1:${port}/`);
    });
}
