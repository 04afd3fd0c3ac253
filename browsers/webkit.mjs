// Debian's WebKitGTK driven over WebDriver (W3C, the classic protocol that
// WebKitWebDriver speaks), for the browser tests: its MiniBrowser in
// automation mode, on an X server of its own (x_server.mjs). A small client
// over fetch: the tests need a session, a page, scripts run in it, keys
// typed, a click, the window's size and a screenshot, no more.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';
import { waitFor } from './waiting.mjs';
import { startXServer } from './x_server.mjs';

const MINIBROWSER =
    process.env.MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// How long a process asked to end has before it is killed.
const STOP_MS = 5000;
// The W3C keys the tests press, by the names puppeteer gives them.
const KEYS = {
    Enter: '\uE007',
    Backspace: '\uE003',
    Control: '\uE009',
    Shift: '\uE008',
    Tab: '\uE004',
    Escape: '\uE00C',
};

async function freePort() {
    const server = createServer().listen(0, '127.0.0.1');
    await once(server, 'listening');
    const { port } = server.address();
    await new Promise(resolve => server.close(resolve));
    return port;
}

// Ends `child`: asked first, then killed if it has not ended by the deadline.
async function end(child) {
    if (child.exitCode !== null || child.signalCode !== null) {
        return;
    }
    const ended = once(child, 'exit');
    child.kill();
    const asked = await Promise.race([
        ended.then(() => true),
        sleep(STOP_MS, false, { ref: false }),
    ]);
    if (!asked) {
        child.kill('SIGKILL');
        await ended;
    }
}

export class WebKit {
    #driver;
    #xServer;
    #base;

    // The MiniBrowser takes its light or dark scheme from `gtkTheme`
    // ('Adwaita', 'Adwaita:dark'), through its driver's environment.
    static async launch({ gtkTheme } = {}) {
        const xServer = await startXServer();
        const port = await freePort();
        const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
            stdio: ['ignore', 'ignore', 'inherit'],
            env: {
                ...process.env,
                DISPLAY: xServer.display,
                ...(gtkTheme && { GTK_THEME: gtkTheme }),
            },
        });
        const webkit = new WebKit(driver, xServer, `http://127.0.0.1:${port}`);
        try {
            await waitFor(() => webkit.#ready(), { what: 'WebKitWebDriver to start', every: 50 });
        } catch (error) {
            await webkit.close();
            throw error;
        }
        return webkit;
    }

    constructor(driver, xServer, base) {
        this.#driver = driver;
        this.#xServer = xServer;
        this.#base = base;
    }

    async #ready() {
        try {
            return (await (await fetch(`${this.#base}/status`)).json()).value.ready;
        } catch {
            return false;
        }
    }

    async #send(method, path, body) {
        const response = await fetch(`${this.#base}${path}`, {
            method,
            headers: { 'Content-Type': 'application/json' },
            body: body === undefined ? undefined : JSON.stringify(body),
        });
        const { value } = await response.json();
        if (!response.ok) {
            throw new Error(`WebDriver ${method} ${path}: ${value.error}: ${value.message}`);
        }
        return value;
    }

    // A new browser window, closed with its `close()`.
    async newPage() {
        const { sessionId } = await this.#send('POST', '/session', {
            capabilities: {
                alwaysMatch: {
                    'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
                },
            },
        });
        return new WebKitPage((method, path, body) =>
            this.#send(method, `/session/${sessionId}${path}`, body),
        );
    }

    async close() {
        await end(this.#driver);
        await this.#xServer.stop();
    }
}

// One session's window: scripts run in it, keys typed and pressed, a click,
// its viewport and a screenshot.
class WebKitPage {
    #send;

    constructor(send) {
        this.#send = send;
    }

    goto(url) {
        return this.#send('POST', '/url', { url });
    }

    // `script(...args)` run in the page, or a script given as text; a
    // promise it returns is waited for.
    evaluate(script, ...args) {
        return this.#send('POST', '/execute/sync', {
            script:
                typeof script === 'string' ? script : `return (${script}).apply(null, arguments)`,
            args,
        });
    }

    // The window's content `width` by `height` CSS pixels, whatever the
    // browser's own frame takes around it.
    async setViewport({ width, height }) {
        const inner = () => this.evaluate(() => ({ width: innerWidth, height: innerHeight }));
        const frame = await this.#send('GET', '/window/rect');
        const shown = await inner();
        await this.#send('POST', '/window/rect', {
            width: width + frame.width - shown.width,
            height: height + frame.height - shown.height,
        });
        await waitFor(
            async () => {
                const now = await inner();
                return now.width === width && now.height === height;
            },
            { what: `a viewport of ${width} by ${height}` },
        );
    }

    // The page as shown, a PNG.
    async screenshot() {
        return Buffer.from(await this.#send('GET', '/screenshot'), 'base64');
    }

    async #element(selector) {
        const found = await this.#send('POST', '/element', {
            using: 'css selector',
            value: selector,
        });
        return Object.values(found)[0];
    }

    async click(selector) {
        await this.#send('POST', `/element/${await this.#element(selector)}/click`, {});
    }

    // Text typed into the focused element, a key at a time.
    async type(text) {
        await this.#keys([...text]);
    }

    // One key, or one held with others: 'Enter', 'Control+W'.
    async press(keys) {
        const [key, ...held] = keys.split('+').reverse();
        const name = part => KEYS[part] ?? part.toLowerCase();
        await this.#send('POST', '/actions', {
            actions: [
                {
                    type: 'key',
                    id: 'keyboard',
                    actions: [
                        ...held.map(modifier => ({ type: 'keyDown', value: name(modifier) })),
                        { type: 'keyDown', value: name(key) },
                        { type: 'keyUp', value: name(key) },
                        ...held.map(modifier => ({ type: 'keyUp', value: name(modifier) })),
                    ],
                },
            ],
        });
    }

    async #keys(keys) {
        const actions = keys.flatMap(key => [
            { type: 'keyDown', value: key },
            { type: 'keyUp', value: key },
        ]);
        await this.#send('POST', '/actions', {
            actions: [{ type: 'key', id: 'keyboard', actions }],
        });
    }

    close() {
        return this.#send('DELETE', '', undefined);
    }
}
