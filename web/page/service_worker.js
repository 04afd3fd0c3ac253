// The page's service worker: keeps every file of one build of the site in a
// cache named by a hash of their contents, both written in by the build
// (tools/service_worker.cmake), and
// answers the page's requests from it, offline too. A page and its program
// always come from the same build:
// - A new build on the server is found by the browser's own check of this
//   file, after a load; its worker caches the whole new set, then waits.
// - At the next load, if no other page of this build is open, this worker
//   deletes its set, answers that load from the new set, and hands over to
//   the new worker, which deletes any older sets. Otherwise the load gets this
//   build.
const BUILD = 'squawkorama-@SITE_HASH@';
// Each file's SHA-256, as the build made it.
const FILES = {
    // @SITE_FILES@
};

self.addEventListener('install', event => {
    event.waitUntil(cacheFiles());
});

// The whole set, or none of it: a file that is not this build's, as when the
// server is given another build meanwhile, fails the install.
async function cacheFiles() {
    const cache = await caches.open(BUILD);
    try {
        await Promise.all(
            Object.entries(FILES).map(([file, hash]) => cacheFile(cache, file, hash)),
        );
    } catch (error) {
        await caches.delete(BUILD);
        throw error;
    }
}

async function cacheFile(cache, file, hash) {
    // Asked of the server again, not taken from the browser's cache unchecked.
    const response = await fetch(file, { cache: 'no-cache' });
    const digest = new Uint8Array(
        await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()),
    );
    const hex = Array.from(digest, byte => byte.toString(16).padStart(2, '0')).join('');
    if (!response.ok || hex !== hash) {
        throw new Error(`${file} is not of this build`);
    }
    await cache.put(file, response);
}

self.addEventListener('activate', event => {
    event.waitUntil(
        caches
            .keys()
            .then(names => names.filter(name => name.startsWith('squawkorama-') && name !== BUILD))
            .then(older => Promise.all(older.map(name => caches.delete(name)))),
    );
});

// The older worker hands over at a load, once this worker is to take over.
self.addEventListener('message', event => {
    if (event.data === 'take over') {
        self.skipWaiting();
        event.ports[0].postMessage('taking over');
    }
});

self.addEventListener('fetch', event => {
    const url = new URL(event.request.url);
    if (event.request.method === 'GET' && url.origin === self.location.origin) {
        event.respondWith(respond(event, url));
    }
});

async function respond(event, url) {
    let request = event.request;
    if (request.mode === 'navigate') {
        const scope = new URL(self.registration.scope).pathname;
        if (url.pathname !== scope && url.pathname !== `${scope}index.html`) {
            return fetch(request);
        }
        await handOverIfNewer();
        request = 'index.html';
    }
    // The copies were stored decoded, whichever encoding the server sent.
    const cached = await (
        await caches.open(await answeringFrom())
    ).match(request, { ignoreVary: true });
    return cached ?? fetch(event.request);
}

// This build's set, or once it has handed over and deleted it, the newer
// build's, until the new worker takes over. Asked of the caches every time:
// the browser may stop this worker and start it again in between.
async function answeringFrom() {
    if (await caches.has(BUILD)) {
        return BUILD;
    }
    return (await caches.keys()).findLast(name => name.startsWith('squawkorama-')) ?? BUILD;
}

// A newer build waiting, with its files all cached, takes over at a load
// when no other page would be left on this one; this build's set goes.
async function handOverIfNewer() {
    const newer = self.registration.waiting;
    if (!newer || (await self.clients.matchAll({ type: 'window' })).length > 1) {
        return;
    }
    await new Promise(resolve => {
        const channel = new MessageChannel();
        channel.port1.onmessage = resolve;
        newer.postMessage('take over', [channel.port2]);
    });
    await caches.delete(BUILD);
}
