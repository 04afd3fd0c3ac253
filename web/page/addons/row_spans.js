// The widget's own spans of a row (widget_internals.js) placed in reading
// order: each cell's span cut from the run it is drawn in, keeping the
// widget's classes and styles (colours, dim, bold, inverse, selection), and
// set where its character shows. Only the characters' order changes, and a
// mirrored character its mirror image: the row is laid out as placed, left to
// right, so the browser neither reorders nor mirrors them again.

import { cursorClasses, drawnLength } from './widget_internals.js';

// The span that draws each column of `line` in the widget's `row`, one to a
// cell; none for a column the widget draws nothing in.
export function cellSpans(row, line, columns) {
    const spans = [];
    let x = 0;
    for (const span of row.children) {
        let text = span.textContent;
        while (text !== '' && x < columns) {
            const cell = line.getCell(x);
            if (cell.getWidth() !== 0) {
                const length = drawnLength(cell);
                spans[x] = span.cloneNode(false);
                spans[x].textContent = text.slice(0, length);
                text = text.slice(length);
            }
            x++;
        }
    }
    return spans;
}

// The spans of `cells` in the order of `pieces` (visual_order.js), and the
// cursor moved to the cell where the next character will show,
// `cursorColumn(x)` given the column it is written in.
export function placeInOrder(cells, spans, pieces, cursorColumn) {
    const share = count => `${(count * 100) / cells.length}%`;
    const cursorAt = spans.findIndex(span => span && cursorClasses(span).length > 0);
    const cursor = cursorAt === -1 ? [] : cursorClasses(spans[cursorAt]);
    spans[cursorAt]?.classList.remove(...cursor);
    const showsCursor = cursorAt === -1 ? -1 : cursorColumn(cursorAt);
    const placed = [];
    for (const { column, width, text, columns } of pieces) {
        const span = spans[columns[0]] ?? document.createElement('span');
        // Centred in its cells, so that letters of any width, and of any
        // font, stand evenly spaced.
        span.style.letterSpacing = '';
        span.style.width = share(width);
        if (columns.length > 1) {
            // A run of joining letters, written in its order for the
            // browser to join them.
            span.textContent = text;
            span.classList.add('reading-order-joined');
        } else {
            // Mirrored, unless the widget draws the cell otherwise (a
            // space for a blank or an invisible cell).
            if (span.textContent === cells[columns[0]].text) {
                span.textContent = text;
            }
        }
        placed.push(span);
        if (showsCursor >= column && showsCursor < column + width) {
            if (columns.length === 1) {
                span.classList.add(...cursor);
            } else {
                placed.push(cursorCell(cursor, share(showsCursor), share(1)));
            }
        }
    }
    return placed;
}

// The cursor in a joined run: a cell of its own, laid over the run.
function cursorCell(cursor, left, width) {
    const cell = document.createElement('span');
    cell.classList.add('reading-order-cursor', ...cursor);
    Object.assign(cell.style, { left, width });
    return cell;
}
