// Draws the page's icons from the parrot drawn in letters, as the program
// writes it first (web/tools/first_output.mjs) and the terminal would show it:
// every small letter a white block, a character cell twice as high as it is
// wide, on the terminal's black. The credit beside it, in capitals, is left out.
//
//     node web/tools/icons.mjs <first output> <folder>
//
// Writes icon-192.png and icon-512.png, the picture filling most of the
// square, and icon-maskable-512.png, the picture within the middle 80 % that
// a launcher's mask never cuts.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { PNG } from 'pngjs';

const [drawingFile, folder] = process.argv.slice(2);

const drawn = /\p{Ll}/u;
const white = [255, 255, 255];
const black = [0, 0, 0];

const cells = [];
readFileSync(drawingFile, 'latin1')
    .split('\n')
    .forEach((line, row) => {
        [...line].forEach((character, column) => {
            if (drawn.test(character)) {
                cells.push({ row, column });
            }
        });
    });
const top = Math.min(...cells.map(cell => cell.row));
const left = Math.min(...cells.map(cell => cell.column));
const rows = Math.max(...cells.map(cell => cell.row)) - top + 1;
const columns = Math.max(...cells.map(cell => cell.column)) - left + 1;
const drawnCells = new Set(cells.map(cell => `${cell.row - top},${cell.column - left}`));

// A square of `size` pixels, the picture centred in `share` of it.
function icon(size, share) {
    const unit = (size * share) / Math.max(columns, rows * 2);
    const width = columns * unit;
    const height = rows * 2 * unit;
    const x0 = (size - width) / 2;
    const y0 = (size - height) / 2;
    const png = new PNG({ width: size, height: size, colorType: 2 });
    for (let y = 0; y < size; y++) {
        for (let x = 0; x < size; x++) {
            // The cell under the pixel's centre.
            const column = Math.floor((x + 0.5 - x0) / unit);
            const row = Math.floor((y + 0.5 - y0) / (2 * unit));
            const colour = drawnCells.has(`${row},${column}`) ? white : black;
            png.data.set([...colour, 255], (y * size + x) * 4);
        }
    }
    return PNG.sync.write(png, { colorType: 2 });
}

writeFileSync(join(folder, 'icon-192.png'), icon(192, 0.9));
writeFileSync(join(folder, 'icon-512.png'), icon(512, 0.9));
// The safe zone is a circle of 80 % of the width: a square in it, 56 %.
writeFileSync(join(folder, 'icon-maskable-512.png'), icon(512, 0.56));
