// What the web page's benchmarks share: the built sites to measure, and the
// rounds that measure each in turn, so that the machine's load falls alike
// on each.
import { site } from '@squawkorama/browsers/browser.mjs';

// `node bench/NAME.mjs [rounds] [site folder ...]`: by default
// `defaultRounds` rounds, of build/wasm/site alone.
export function commandLine(defaultRounds) {
    return {
        rounds: Number(process.argv[2] ?? defaultRounds),
        sites: process.argv.length > 3 ? process.argv.slice(3) : [site],
    };
}

// Awaits `measure(index)` for the index of every site in every round, each
// site first in every other round.
export async function inTurn(rounds, sites, measure) {
    for (let round = 0; round < rounds; round++) {
        const order = sites.map((_, index) => index);
        if (round % 2 === 1) {
            order.reverse();
        }
        for (const index of order) {
            await measure(index);
        }
    }
}

export const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
