// web/server/serve.mjs on a small site: what it answers to each request, good and
// bad, and that it goes on answering after every one of them.
import assert from 'node:assert/strict';
import fsPromises, { mkdir, mkdtemp, rm, symlink, writeFile } from 'node:fs/promises';
import { request as httpRequest } from 'node:http';
import { syncBuiltinESMExports } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';
import { createSiteServer, securityHeaders } from '../../server/serve.mjs';

const PAGE = '<!doctype html><title>page</title>';
const SCRIPT = 'export const parrot = "squawk";';

// A request as sent, the path not normalised, and its answer.
function send(port, path, { method = 'GET', headers = {} } = {}) {
    return new Promise((resolve, reject) => {
        const sent = httpRequest({ host: '127.0.0.1', port, path, method, headers }, response => {
            const chunks = [];
            response.on('data', chunk => chunks.push(chunk));
            response.on('end', () =>
                resolve({
                    status: response.statusCode,
                    headers: response.headers,
                    body: Buffer.concat(chunks),
                }),
            );
        });
        sent.on('error', reject);
        sent.end();
    });
}

// The site, and beside it what must never be served from it.
let folder;
let server;
let port;
const openFile = fsPromises.open;
before(async () => {
    folder = await mkdtemp(join(tmpdir(), 'squawkorama-serve-'));
    const site = join(folder, 'site');
    await mkdir(join(site, '.git'), { recursive: true });
    await writeFile(join(folder, 'secret.txt'), 'secret');
    await writeFile(join(site, 'index.html'), PAGE);
    await writeFile(join(site, 'index.html.br'), brotliCompressSync(PAGE));
    await writeFile(join(site, 'index.html.gz'), gzipSync(PAGE));
    await writeFile(join(site, 'page.js'), SCRIPT);
    await writeFile(join(site, 'broken.txt'), 'unreadable');
    await writeFile(join(site, '.hidden'), 'hidden');
    await writeFile(join(site, '.git', 'config'), 'hidden');
    await symlink(join(folder, 'secret.txt'), join(site, 'outside.txt'));
    await symlink('page.js', join(site, 'inside.js'));

    // A file that cannot be read, as one removed during a rebuild.
    fsPromises.open = async (path, ...rest) => {
        if (String(path).endsWith('broken.txt')) {
            throw Object.assign(new Error('EIO: i/o error'), { code: 'EIO' });
        }
        return openFile(path, ...rest);
    };
    syncBuiltinESMExports();

    server = await createSiteServer(site);
    await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
    port = server.address().port;
});
after(async () => {
    fsPromises.open = openFile;
    syncBuiltinESMExports();
    await new Promise(resolve => server?.close(resolve));
    await rm(folder, { recursive: true, force: true });
});

const br = { 'Accept-Encoding': 'gzip, deflate, br' };
const cases = [
    {
        name: 'the page, brotli to a browser that takes it',
        path: '/',
        headers: br,
        status: 200,
        body: PAGE,
        encoding: 'br',
    },
    {
        name: 'gzip to one that takes only gzip',
        path: '/index.html',
        headers: { 'Accept-Encoding': 'gzip' },
        status: 200,
        body: PAGE,
        encoding: 'gzip',
    },
    {
        name: 'a file without copies, as it is',
        path: '/page.js',
        headers: br,
        status: 200,
        body: SCRIPT,
        type: 'text/javascript',
    },
    { name: 'a symlink inside the folder', path: '/inside.js', status: 200, body: SCRIPT },
    {
        name: 'HEAD: the headers and no body',
        path: '/page.js',
        method: 'HEAD',
        status: 200,
        body: '',
        length: `${SCRIPT.length}`,
    },
    { name: 'a missing file', path: '/missing.js', status: 404 },
    { name: 'a malformed escape', path: '/%E0%A4%A', status: 400 },
    { name: 'POST', path: '/', method: 'POST', status: 405, allow: 'GET, HEAD' },
    { name: 'DELETE', path: '/page.js', method: 'DELETE', status: 405, allow: 'GET, HEAD' },
    { name: 'a read error', path: '/broken.txt', status: 500 },
    { name: 'a dotfile', path: '/.hidden', status: [404] },
    { name: 'a file in a dot-folder', path: '/.git/config', status: [404] },
    { name: 'a symlink out of the folder', path: '/outside.txt', status: [404] },
    { name: '..', path: '/../secret.txt', status: [400, 404] },
    { name: '%2e%2e', path: '/%2e%2e/secret.txt', status: [400, 404] },
    { name: '.. and an encoded slash', path: '/..%2fsecret.txt', status: [400, 404] },
    { name: '.. and an encoded backslash', path: '/..%5csecret.txt', status: [400, 404] },
    { name: 'a NUL', path: '/page.js%00.txt', status: [400, 404] },
];

test('each request gets its answer, the security headers included, and the server goes on', async () => {
    for (const {
        name,
        path,
        method,
        headers,
        status,
        body,
        encoding,
        type,
        length,
        allow,
    } of cases) {
        const answer = await send(port, path, { method, headers });
        const context = `${name}: ${method ?? 'GET'} ${path}`;
        if (Array.isArray(status)) {
            assert.ok(status.includes(answer.status), `${context}: ${answer.status}`);
            assert.ok(!answer.body.includes('secret') && !answer.body.includes('hidden'), context);
        } else {
            assert.equal(answer.status, status, context);
        }
        for (const [header, value] of Object.entries(securityHeaders)) {
            assert.equal(answer.headers[header.toLowerCase()], value, `${context}: ${header}`);
        }
        if (body !== undefined) {
            const decoded =
                { br: brotliDecompressSync, gzip: gunzipSync }[encoding]?.(answer.body) ??
                answer.body;
            assert.equal(decoded.toString(), body, context);
            assert.equal(answer.headers['content-encoding'], encoding, context);
            assert.equal(answer.headers.vary, 'Accept-Encoding', context);
            assert.equal(answer.headers['cache-control'], 'no-cache', context);
            assert.match(answer.headers.etag, /^"[0-9a-z]+-[0-9a-z.]+"$/u, context);
        }
        if (type) {
            assert.equal(answer.headers['content-type'], type, context);
        }
        if (length) {
            assert.equal(answer.headers['content-length'], length, context);
        }
        if (allow) {
            assert.equal(answer.headers.allow, allow, context);
        }
    }
    const page = await send(port, '/');
    assert.equal(page.status, 200);
    assert.equal(page.body.toString(), PAGE);
});

test('a file the browser has is not sent again while its ETag holds', async () => {
    const first = await send(port, '/', { headers: br });
    const again = await send(port, '/', {
        headers: { ...br, 'If-None-Match': first.headers.etag },
    });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    assert.equal(again.headers.etag, first.headers.etag);
    assert.equal(again.headers.vary, 'Accept-Encoding');
    assert.equal(again.headers['cache-control'], 'no-cache');
});
