// The page as a server hosts it: a whole run of the parrot in headless
// Chromium, with no error and no breach of the security policy, and the
// service worker in place; and with `strict`, what HOSTING asks of a server:
// the security headers, the types and the compressed copies.
//
//     node web/test/hosting/hosted.mjs <url> [strict]
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { securityHeaders } from '../../server/serve.mjs';
import {
    CLEAR,
    OPENING,
    ParrotPage,
    TITLE,
    echo,
    launch,
    waitFor,
} from '@squawkorama/browsers/browser.mjs';

const [url, strict] = process.argv.slice(2);

// The headers the server sends for `path`, the body left unread.
function headersOf(path, headers = {}) {
    return new Promise((resolve, reject) => {
        request(new URL(path, url), { headers }, response => {
            response.resume();
            resolve({ status: response.statusCode, ...response.headers });
        })
            .on('error', reject)
            .end();
    });
}

// The server was started just before.
await waitFor(
    () =>
        headersOf('./').then(
            () => true,
            () => false,
        ),
    { what: 'the server to answer' },
);

if (strict) {
    const br = { 'Accept-Encoding': 'gzip, br' };
    const expected = [
        { path: './', type: /^text\/html/u },
        { path: 'squawkorama.wasm', type: /^application\/wasm$/u },
        // nginx's own types give .js as application/javascript, a name for
        // JavaScript that browsers take for a module script as well.
        { path: 'widget.js', type: /^(text|application)\/javascript$/u },
        { path: 'xterm.css', type: /^text\/css$/u },
        { path: 'manifest.webmanifest', type: /^application\/manifest\+json$/u },
    ];
    for (const { path, type } of expected) {
        const headers = await headersOf(path, br);
        assert.equal(headers.status, 200, path);
        assert.match(headers['content-type'], type, path);
        assert.equal(headers['content-encoding'], 'br', path);
        assert.match(headers.vary, /Accept-Encoding/u, path);
        assert.equal(headers['cache-control'], 'no-cache', path);
        assert.ok(headers.etag, `${path}: ETag`);
        for (const [name, value] of Object.entries(securityHeaders)) {
            assert.equal(headers[name.toLowerCase()], value, `${path}: ${name}`);
        }
    }
    assert.equal(
        (await headersOf('squawkorama.wasm', { 'Accept-Encoding': 'gzip' }))['content-encoding'],
        'gzip',
    );
}

const chromium = await launch('chromium');
try {
    const parrot = await ParrotPage.open(chromium.browser, url);
    assert.equal(await parrot.playWholeRun('HELLO'), OPENING + CLEAR + TITLE + echo('HELLO'));
    await parrot.page.evaluate(() => navigator.serviceWorker.ready);
    await parrot.close();
    assert.deepEqual(parrot.errors, [], 'errors on the page');
} finally {
    await chromium.close();
}
console.log(`${url}: the parrot ran${strict ? ', under the strict headers' : ''}`);
