// An X server of a test's own: Xvfb on the first free display, which it names
// once it is ready for clients.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { waitFor } from './waiting.mjs';

// Resolves with the display's name (":1"), what the server has written to its
// standard error, and `stop()`, which ends it. Fails, with the server ended,
// if it has not named a display within the deadline.
export async function startXServer() {
    const xvfb = spawn(
        'Xvfb',
        ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
        { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] },
    );
    const output = [];
    xvfb.stderr.on('data', data => output.push(String(data)));
    const named = [];
    createInterface({ input: xvfb.stdio[3] }).on('line', line => named.push(line));
    const stop = async () => {
        if (xvfb.exitCode === null && xvfb.signalCode === null) {
            const exited = once(xvfb, 'exit');
            xvfb.kill();
            await exited;
        }
    };
    try {
        const number = await waitFor(
            () => {
                if (xvfb.exitCode !== null) {
                    throw new Error(`Xvfb ended with status ${xvfb.exitCode}: ${output.join('')}`);
                }
                return named[0];
            },
            { what: 'Xvfb to name its display' },
        );
        return { display: `:${number}`, output, stop };
    } catch (error) {
        await stop();
        throw error;
    }
}
