// What the browser tests and the page's benchmarks share, by job: the
// program's texts, the built page served on localhost, Debian's browsers
// started headless, the widget's screen read back, the page watched as it
// runs, and the waits with their deadlines.
export { BROWSERS, launch } from './launch.mjs';
export { ParrotPage } from './parrot_page.mjs';
export { holdPause } from './recorder.mjs';
export { cursorOf, screenLines, screenRows } from './screen.mjs';
export { serve, site } from './site.mjs';
export * from './texts.mjs';
export { DEADLINE_MS, waitFor, waitInPage } from './waiting.mjs';
