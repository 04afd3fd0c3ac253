// The built page, served on a free port of localhost as the project's own
// server serves it, with the headers it is hosted with.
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
