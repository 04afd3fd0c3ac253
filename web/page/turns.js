// Waiting for the browser's turn. The rest of an async function after an
// await would otherwise run on in the same task, and a long task holds up
// keys, scrolling and drawing.

// The next task, after the browser has had its turn for input.
export const nextTurn = () =>
    globalThis.scheduler?.yield?.() ?? new Promise(resolve => setTimeout(resolve));

// A task after the next frame has been drawn.
export const nextFrame = () =>
    new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve)));
