// Fits the terminal widget to the page's width: the picture needs all 80
// columns, so on a narrow screen the font shrinks until the whole terminal fits.

export class FitToWidth {
    #terminal = null;
    #fullFontSize;
    #fitLater = () => this.fit();

    constructor(fullFontSize) {
        this.#fullFontSize = fullFontSize;
    }

    activate(terminal) {
        this.#terminal = terminal;
        window.addEventListener('resize', this.#fitLater);
    }

    dispose() {
        window.removeEventListener('resize', this.#fitLater);
    }

    fit() {
        const padding = element => {
            const style = getComputedStyle(element);
            return parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
        };
        const box = this.#terminal.element.parentElement;
        const available = document.documentElement.clientWidth - padding(document.body) - padding(box);
        const width = box.querySelector('.xterm-screen').offsetWidth;
        const fitting = Math.floor(((this.#terminal.options.fontSize * available) / width) * 10) / 10;
        this.#terminal.options.fontSize = Math.min(this.#fullFontSize, fitting);
    }
}
