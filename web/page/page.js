// Puts the page together: each run of the program, on the terminal widget
// with its line editor, or on a plain-text stand-in until the widget has loaded.
// The page's own script (index.html) loads it once the page has been drawn,
// and starts it with the program's download and the keys kept until then.

import { Program } from './program.js';
import { EarlyKeys } from './early_keys.js';
import { StandIn } from './stand_in.js';
import { nextFrame, nextTurn } from './turns.js';

const box = document.getElementById('terminal');
const [shown, asking] = ['shown', 'asking'].map(id => document.getElementById(id));
const message = document.getElementById('message');
const again = document.getElementById('again');
// The picture's name, as the page gives it to the picture it comes with.
const pictureName = box.querySelector(':scope > pre').ariaLabel;

// The terminal widget is most of what the page loads, and starting it takes
// the main thread a while: it is fetched, with the parts each run puts on it,
// only once the program's first output, up to its first pause or read, is on
// the screen as plain text.
const { promise: firstOutput, resolve: firstOutputShown } = Promise.withResolvers();
const widget = firstOutput.then(async () => {
    await nextFrame();
    const { openWidget, LineEditor, Announcer } = await import('./widget.js');
    return { ...(await openWidget(box)), LineEditor, Announcer };
});

// One run, from its start to its end or Ctrl-C. It starts at once, and what it
// writes and the keys typed wait in the stand-in until the widget is there.
// A run after another starts on a reset terminal.
async function run(program, { after, kept = [] }) {
    again.hidden = true;
    message.textContent = '';
    const earlyKeys = new EarlyKeys(kept);
    // The keys are the widget's once it is in view.
    const standIn = new StandIn(box, shown, () => earlyKeys.dispose(), pictureName);
    const { promise: interrupted, resolve: interrupt } = Promise.withResolvers();
    const ready = widget.then(({ terminal, fit, LineEditor, Announcer }) => {
        if (after) {
            terminal.reset();
        }
        const parts = {
            editor: new LineEditor(interrupt),
            announcer: new Announcer(asking),
            standIn,
            earlyKeys,
        };
        // The editor first, to take the keys handed over; the output kept
        // before the keys.
        Object.values(parts).forEach(part => terminal.loadAddon(part));
        return { fit, ...parts };
    });
    // For whoever watches the page, the browser tests among them: how many
    // lines the run has asked for, the last of which it waits for.
    box.dataset.linesAsked = 0;
    const parrot = await program
        .start({
            write: bytes => standIn.write(bytes),
            readLine: () => {
                box.dataset.linesAsked = Number(box.dataset.linesAsked) + 1;
                return ready.then(({ editor, announcer }) => {
                    standIn.show();
                    announcer.sayWhatIsAsked();
                    return editor.readLine();
                });
            },
        })
        .finally(firstOutputShown);
    standIn.sayPicture();

    const { fit, ...parts } = await ready;
    // To the page as it is now, in a turn of its own.
    await nextTurn();
    fit.fit();
    const end = await Promise.race([
        parrot.ended.then(() => 'flown off'),
        interrupted.then(() => 'interrupted'),
    ]);
    standIn.show();
    Object.values(parts).forEach(part => part.dispose());
    if (end === 'interrupted') {
        parrot.cutOff();
    }
    message.textContent =
        end === 'interrupted' ? 'The parrot was interrupted.' : 'The parrot has flown off.';
    again.hidden = false;
    again.focus();
}

function report(error) {
    message.textContent = `The parrot could not start: ${error.message}`;
}

// Starts the first run, with `download`, the program's response to come, and
// the keyboard and paste events `kept` since the page was shown.
export function start(download, kept) {
    const program = Program.downloaded(download);
    run(program, { after: false, kept }).catch(report);
    again.addEventListener('click', () => run(program, { after: true }).catch(report));
    // The service worker keeps the page's files for the visits after this
    // one, offline too (service_worker.js). It is registered once the widget
    // has loaded: the first visit's picture and widget do not wait for it,
    // and their files are in the browser's cache by then.
    if ('serviceWorker' in navigator) {
        widget.then(() => navigator.serviceWorker.register('service_worker.js'));
    }
}
