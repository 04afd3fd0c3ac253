// The built page, served on a free port of localhost as the project's own
// server serves it, with the headers it is hosted with.
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createSiteServer } from '../web/server/serve.mjs';

// The folder the wasm preset builds.
export const site =
    process.env.SQUAWKORAMA_SITE ?? fileURLToPath(new URL('../build/wasm/site', import.meta.url));

export async function serve(root = site) {
    const server = await createSiteServer(root);
    await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise(resolve => server.close(resolve)),
    };
}

// The built page served as above, with `prelude`, a script's text, run in it
// before its own scripts: for a driver that cannot run one there itself, as
// WebKitWebDriver cannot. Served from a copy of the site, in which the page
// loads the prelude first, from its own origin as its security policy asks.
export async function serveWithPrelude(prelude, root = site) {
    const copy = await mkdtemp(join(tmpdir(), 'squawkorama-site-'));
    await cp(root, copy, { recursive: true });
    await writeFile(join(copy, 'prelude.js'), prelude);
    const page = join(copy, 'index.html');
    const html = await readFile(page, 'utf8');
    await writeFile(page, html.replace('<head>', '<head>\n<script src="prelude.js"></script>'));
    // The compressed copies of the page would be served instead.
    await Promise.all(['.br', '.gz'].map(suffix => rm(page + suffix, { force: true })));
    const server = await serve(copy);
    return {
        url: server.url,
        async close() {
            await server.close();
            await rm(copy, { recursive: true, force: true });
        },
    };
}
