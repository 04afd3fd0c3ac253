// Registers the service worker that keeps the page's files for the visits
// after this one, offline too (service_worker.js.in). Only once the page has
// loaded: the first visit's picture does not wait for it.
if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => navigator.serviceWorker.register('service_worker.js'));
}
