// Debian's WebKitGTK driven over WebDriver (W3C, the classic protocol that
// WebKitWebDriver speaks), for the browser tests: its MiniBrowser in
// automation mode, on an X server of its own (Xvfb). A small client over
// fetch: the tests need a session, a page, scripts run in it and keys typed,
// no more.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';

const MINIBROWSER =
    process.env.MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// The W3C keys the tests press, by the names puppeteer gives them.
const KEYS = {
    Enter: '\uE007',
    Backspace: '\uE003',
    Control: '\uE009',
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

// An X server on the first free display, which it names once it is ready.
async function startXvfb() {
    const xvfb = spawn(
        'Xvfb',
        ['-displayfd', '3', '-nolisten', 'tcp', '-screen', '0', '1280x1024x24'],
        {
            stdio: ['ignore', 'ignore', 'inherit', 'pipe'],
        },
    );
    let named = '';
    for await (const chunk of xvfb.stdio[3]) {
        named += chunk;
        if (named.includes('\n')) {
            break;
        }
    }
    return { xvfb, display: `:${named.trim()}` };
}

export class WebKit {
    #processes;
    #base;

    static async launch() {
        const { xvfb, display } = await startXvfb();
        const port = await freePort();
        const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
            stdio: ['ignore', 'ignore', 'inherit'],
            env: { ...process.env, DISPLAY: display },
        });
        const webkit = new WebKit([driver, xvfb], `http://127.0.0.1:${port}`);
        const deadline = Date.now() + 10000;
        while (!(await webkit.#ready())) {
            if (Date.now() > deadline) {
                await webkit.close();
                throw new Error('WebKitWebDriver did not start');
            }
            await sleep(50);
        }
        return webkit;
    }

    constructor(processes, base) {
        this.#processes = processes;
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
        for (const child of this.#processes) {
            if (child.exitCode === null) {
                child.kill();
                await once(child, 'exit');
            }
        }
    }
}

// One session's window, with the few methods of a puppeteer page the tests use.
class WebKitPage {
    #send;

    constructor(send) {
        this.#send = send;
    }

    goto(url) {
        return this.#send('POST', '/url', { url });
    }

    // `predicate(...args)` run in the page; a promise it returns is waited for.
    evaluate(predicate, ...args) {
        return this.#send('POST', '/execute/sync', {
            script: `return (${predicate}).apply(null, arguments)`,
            args,
        });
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
