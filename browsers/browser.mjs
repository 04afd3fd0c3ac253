// What the browser tests and the page's benchmarks share, by job: the
// program's texts, the built page served on localhost, Debian's browsers
// started headless and WebKitGTK over its WebDriver, the widget's screen read
// back, the page watched as it runs, and the waits with their deadlines.
export { BROWSERS, launch } from './launch.mjs';
export { ParrotPage } from './parrot_page.mjs';
export { WebKit } from './webkit.mjs';
export { holdPause, pageWatchers, pauseHolder } from './recorder.mjs';
export { cursorOf, screenLines, screenRows } from './screen.mjs';
export { serve, serveWithPrelude, site } from './site.mjs';
export * from './texts.mjs';
export { DEADLINE_MS, waitFor, waitForRows, waitInPage } from './waiting.mjs';
