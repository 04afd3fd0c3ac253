// Right-to-left text on the page's terminal set beside the browser's own
// drawing of the same text, in pixels, in each engine: each row's
// glyphs, from left to right on the screenshot, must be the glyphs of the
// row's text in a `<pre>` in the same font, in the same order. Glyphs are
// told apart by their images, wherever they fall, so that the terminal's
// cells and the `<pre>`'s own spacing do not matter: a bracket facing the
// wrong way, Arabic letters not joined, a word out of order, all fail.
import { writeFile } from 'node:fs/promises';
import { PNG } from 'pngjs';
import { TITLE_ROWS, waitFor, waitInPage } from '@squawkorama/browsers/browser.mjs';
import { inEachEngine } from './fixture.mjs';

const SHOTS = process.env.SQUAWKORAMA_SHOTS ?? '/tmp';
const LONG = 'שלום (עולם) abc 42 «ציטוט» مرحبا بالعالم [x] ';

// Each line written at the top of the cleared screen.
const LINES = [
    { name: 'Hebrew', line: 'שלום עולם' },
    { name: 'Arabic, joined', line: 'مرحبا بالعالم' },
    { name: 'brackets in Hebrew', line: 'שלום (עולם)' },
    { name: 'Latin, digits, Arabic, brackets', line: 'abc שלום 42 עולם! مرحبا بالعالم (1)' },
    { name: 'quotes and guillemets', line: 'x «שלום» "עולם" [ציטוט] {x} <y>' },
    { name: 'starting right to left', line: 'שלום, world! "ציטוט" {x}' },
    { name: 'vowel points and wide characters', line: 'שָׁלוֹם 中文 (אב)' },
    { name: 'wider than a row, each row on its own', line: LONG.repeat(3) },
];

// Run in the page: `line` written at the top of the cleared screen, the
// cursor hidden, and the text of its rows (as written) in a `<pre>` below the
// terminal, in the terminal's font and colours, a row to a line.
async function writeBeside(line) {
    const terminal = window.terminal;
    terminal.options.cursorInactiveStyle = 'none';
    terminal.blur();
    await new Promise(resolve => terminal.write(`\x1b[H\x1b[2J${line}`, resolve));
    const buffer = terminal.buffer.active;
    const rows = [];
    for (let y = 0; y < terminal.rows; y++) {
        const text = buffer.getLine(buffer.viewportY + y).translateToString(true);
        if (text !== '') {
            rows.push(text);
        }
    }
    const drawn = terminal.element.querySelector('.xterm-rows').children;
    const box = element => {
        const { left, top, width, height } = element.getBoundingClientRect();
        return { left, top, width, height };
    };
    const { fontSize, fontFamily, theme } = terminal.options;
    const reference = document.createElement('pre');
    reference.id = 'reference';
    Object.assign(reference.style, {
        position: 'fixed',
        left: '0',
        bottom: '0',
        margin: '0',
        padding: '8px',
        font: `${fontSize}px ${fontFamily}`,
        fontKerning: 'none',
        lineHeight: `${drawn[0].offsetHeight * 2}px`,
        color: theme.foreground,
        background: theme.background,
        zIndex: '10',
    });
    document.getElementById('reference')?.remove();
    document.body.append(reference);
    reference.append(
        ...rows.map(text => Object.assign(document.createElement('div'), { textContent: text })),
    );
    return {
        terminal: rows.map((_, y) => box(drawn[y])),
        reference: [...reference.children].map(box),
        background: theme.background,
        columns: terminal.cols,
    };
}

// The screenshot `png` as ink: how far each pixel is from `background`, from
// 0 to 1, over a rectangle given in CSS pixels.
function inkIn(png, scale, rect, background) {
    const [r0, g0, b0] = background.match(/[0-9a-f]{2}/giu).map(part => parseInt(part, 16));
    const left = Math.round(rect.left * scale);
    const top = Math.round(rect.top * scale);
    const width = Math.round(rect.width * scale);
    const height = Math.round(rect.height * scale);
    const ink = new Float32Array(width * height);
    for (let y = 0; y < height; y++) {
        for (let x = 0; x < width; x++) {
            const at = ((top + y) * png.width + left + x) * 4;
            const [r, g, b] = png.data.subarray(at, at + 3);
            ink[y * width + x] =
                Math.max(Math.abs(r - r0), Math.abs(g - g0), Math.abs(b - b0)) / 255;
        }
    }
    const at = (x, y) => (x < 0 || x >= width ? 0 : (ink[y * width + x] ?? 0));
    // Between pixels, as a glyph drawn that far along would be, near enough.
    const between = (x, y) => {
        const [x0, y0] = [Math.floor(x), Math.floor(y)];
        const [fx, fy] = [x - x0, y - y0];
        const row = atY => at(x0, atY) * (1 - fx) + at(x0 + 1, atY) * fx;
        return row(y0) * (1 - fy) + row(y0 + 1) * fy;
    };
    return { width, height, at, between };
}

const INKED = 0.25;
const inkedColumn = (image, x) =>
    Array.from({ length: image.height }, (_, y) => image.at(x, y)).some(v => v > INKED);

// The ink of `image` between columns `from` and `to`, cut to the columns and
// rows it has ink in, as `{ left, width, top, height }`; null if none.
function inkBox(image, from, to) {
    const columns = [];
    const rows = [];
    for (let x = from; x < to; x++) {
        for (let y = 0; y < image.height; y++) {
            if (image.at(x, y) > INKED) {
                columns.push(x);
                rows.push(y);
            }
        }
    }
    if (columns.length === 0) {
        return null;
    }
    const [left, right] = [Math.min(...columns), Math.max(...columns)];
    const [top, bottom] = [Math.min(...rows), Math.max(...rows)];
    return { left, width: right - left + 1, top, height: bottom - top + 1 };
}

// The image's glyphs from left to right: runs of columns with ink.
function glyphsOf(image) {
    const glyphs = [];
    for (let x = 0; x < image.width; x++) {
        if (inkedColumn(image, x)) {
            const left = x;
            while (x < image.width && inkedColumn(image, x)) {
                x++;
            }
            glyphs.push(inkBox(image, left, x));
        }
    }
    return glyphs;
}

// A run of ink across cells `cell` pixels wide cut at their edges: the
// letters of neighbouring cells may touch.
function cutAtCells(image, glyph, cell) {
    const pieces = [];
    const end = glyph.left + glyph.width;
    for (let edge = glyph.left; edge < end;) {
        const next = Math.min(end, (Math.floor(edge / cell + 1e-6) + 1) * cell);
        const piece = inkBox(image, Math.round(edge), Math.round(next));
        if (piece !== null) {
            pieces.push(piece);
        }
        edge = next;
    }
    return pieces;
}

// How unlike `glyph` of `image` is the part of `other` from (x, y): the ink
// that differs, as a share of the glyph's own.
function unlikeness(image, glyph, other, x, y) {
    let differs = 0;
    let own = 0;
    for (let dy = 0; dy < glyph.height; dy++) {
        for (let dx = 0; dx < glyph.width; dx++) {
            const mine = image.at(glyph.left + dx, glyph.top + dy);
            differs += Math.abs(mine - other.between(x + dx, y + dy));
            own += mine;
        }
    }
    return differs / own;
}

// Greatest unlikeness of a glyph to the same glyph drawn elsewhere, where
// anti-aliasing differs.
const SAME = 0.45;
// How far, in pixels, a glyph's edge may fall from where its ink is seen.
const SLACK = 2;
// The steps, in pixels, in which a glyph is looked for: a glyph falls
// between pixels.
const STEP = 0.25;

// Where in `reference`, near column `left`, `glyph` of `row` is most like
// what is there, the nearest of two alike (the strokes of a quotation mark
// are): that place and how unlike.
function bestPlace(row, glyph, reference, left) {
    let best = { x: null, unlike: Infinity, score: Infinity };
    for (let x = Math.max(0, left - SLACK); x <= left + SLACK; x += STEP) {
        for (let y = 0; y + glyph.height <= reference.height; y += STEP) {
            const unlike = unlikeness(row, glyph, reference, x, y);
            const score = unlike + Math.abs(x - left) / 10;
            if (score < best.score) {
                best = { x, unlike, score };
            }
        }
    }
    return { x: best.x, unlike: best.unlike };
}

// Each glyph of `row`, from the left, found where the reference's ink
// carries on after the glyph before: the first that is not, or the
// reference's ink left over. Null when the row reads as the reference. A
// run of ink in the row not found whole is looked for a cell at a time.
function firstOutOfOrder(row, reference, cell) {
    let from = 0;
    const find = glyph => {
        let next = from;
        while (next < reference.width && !inkedColumn(reference, next)) {
            next++;
        }
        const place = bestPlace(row, glyph, reference, next);
        return { ...place, next, width: glyph.width };
    };
    for (const glyph of glyphsOf(row)) {
        let found = [find(glyph)];
        if (found[0].unlike > SAME) {
            found = [];
            for (const piece of cutAtCells(row, glyph, cell)) {
                found.push(find(piece));
                from = Math.round(found.at(-1).x) + piece.width + 1;
            }
        }
        const wrong = found.find(({ unlike }) => unlike > SAME);
        if (wrong !== undefined) {
            return { at: glyph.left, ...wrong };
        }
        from = Math.round(found.at(-1).x) + found.at(-1).width + 1;
    }
    for (let x = from + SLACK; x < reference.width; x++) {
        if (inkedColumn(reference, x)) {
            return { leftOver: x };
        }
    }
    return null;
}

inEachEngine(import.meta.url, (browser, test) => {
    for (const [number, { name, line }] of LINES.entries()) {
        test(`${name}: the glyphs as the browser draws the line`, async t => {
            const parrot = await browser.openParrot(t);
            await parrot.waitForScreen(TITLE_ROWS);
            const { page } = parrot;
            await waitInPage(page, () => document.querySelector('#terminal > pre') === null);
            const layout = await page.evaluate(writeBeside, line);
            const path = `${SHOTS}/reading-order-${browser.name}-${number}.png`;
            // Until the rows read as the reference, the widget having drawn
            // them in whatever frames it takes.
            let wrong;
            await waitFor(
                async () => {
                    const shot = await parrot.screenshot();
                    await writeFile(path, shot);
                    const png = PNG.sync.read(shot);
                    const scale = png.width / (await page.evaluate(() => window.innerWidth));
                    const ink = rect => inkIn(png, scale, rect, layout.background);
                    const cell = (layout.terminal[0].width * scale) / layout.columns;
                    wrong = layout.terminal
                        .map((rect, y) => ({
                            y,
                            ...firstOutOfOrder(ink(rect), ink(layout.reference[y]), cell),
                        }))
                        .find(row => Object.keys(row).length > 1);
                    return wrong === undefined;
                },
                {
                    failure: () =>
                        new Error(`not as the browser draws it: ${JSON.stringify(wrong)}`),
                },
            );
        });
    }
});
