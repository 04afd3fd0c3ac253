// The keyboard on the terminal widget, as on the rest of the page: Tab and
// Shift-Tab move the focus, and Ctrl-C copies a selection. Text put in
// without a key pressed, as an emoji picker puts it in, reaches the line
// through the field (typing_field.js).

import { Addon } from './addon.js';
import { copies } from './keys.js';

export class Keyboard extends Addon {
    activate(terminal) {
        // The line takes no tabs; Ctrl-C copies what is selected.
        terminal.attachCustomKeyEventHandler(
            event => event.key !== 'Tab' && !copies(event, terminal.hasSelection()),
        );
        // The widget has one such handler; one that passes every key on is
        // the widget's own behaviour.
        this.register({ dispose: () => terminal.attachCustomKeyEventHandler(() => true) });
    }
}
