// What every addon of the page's terminal widget shares: what it listens to
// is given up when it is disposed of, each as the widget's own IDisposable.

export class Addon {
    #disposables = [];

    // Each `{ dispose() }` is disposed of with the addon.
    register(...disposables) {
        this.#disposables.push(...disposables);
    }

    dispose() {
        this.#disposables.splice(0).forEach(disposable => disposable.dispose());
    }
}

// A page event's listener, as an IDisposable.
export function listen(target, type, listener, options) {
    target.addEventListener(type, listener, options);
    return { dispose: () => target.removeEventListener(type, listener, options) };
}
