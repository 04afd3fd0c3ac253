// Registers the service worker that keeps the page's files for the visits
// after this one, offline too (service_worker.js). page.js loads this once
// the terminal widget has loaded: the first visit's picture and widget do not
// wait for it, and their files are in the browser's cache by then.
if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('service_worker.js');
}
