#!/usr/bin/env node
// The speech-dispatcher output module of the screen-reader tests: it says
// nothing aloud, but takes as long to say each message as espeak-ng would
// take, as a sound card playing it would, and logs when the message began and
// when it was said to its end, each with the time in milliseconds. A message
// stopped before its end has no end in the log.
//
// It speaks speech-dispatcher's module protocol on its standard input and
// output (speech-dispatcher's manual, "Communication Protocol for Output
// Modules"). It is ready for the next message before it reports the end of
// one, so that a message sent as soon as the one before has ended is never
// refused, as the generic module refuses one at times.
//
//     heard_module.mjs <configuration file>
//
// The configuration file's one line names the log: `HeardLog "<path>"`.
import { spawn } from 'node:child_process';
import { appendFileSync, readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';

const [, log] = readFileSync(process.argv[2], 'utf8').match(/^HeardLog "(.*)"$/mu) ?? [];
if (!log) {
    process.stderr.write(`no HeardLog in ${process.argv[2]}\n`);
    process.exit(1);
}

// espeak-ng's sound: 22050 samples of 2 bytes a second, 44.1 bytes a millisecond.
const BYTES_PER_MS = 44.1;

// The message's text: its SSML tags left out, its entities read.
function plainText(ssml) {
    const entities = { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" };
    return ssml
        .replace(/<[^>]*>/gu, '')
        .replace(/&(lt|gt|amp|quot|apos);/gu, (_, name) => entities[name])
        .replace(/\s*\n\s*/gu, ' ')
        .trim();
}

function reply(...lines) {
    process.stdout.write(lines.map(line => `${line}\n`).join(''));
}

function note(event, text) {
    appendFileSync(log, `${Date.now()} ${event} ${text}\n`);
}

// The message being said, if any: stopped by stop(), with the event to send.
let speaking = null;

function say(text) {
    let synthesizer = null;
    let timer = null;
    const message = {
        stop(event) {
            synthesizer?.kill();
            clearTimeout(timer);
            speaking = null;
            reply(event);
        },
    };
    speaking = message;
    reply('701 BEGIN');
    note('begin', text);
    synthesizer = spawn('espeak-ng', ['--stdin', '--stdout'], {
        stdio: ['pipe', 'pipe', 'ignore'],
    });
    let bytes = 0;
    synthesizer.stdout.on('data', data => {
        bytes += data.length;
    });
    synthesizer.on('close', () => {
        synthesizer = null;
        if (speaking !== message) {
            return;
        }
        timer = setTimeout(() => {
            speaking = null;
            note('end', text);
            reply('702 END');
        }, bytes / BYTES_PER_MS);
    });
    synthesizer.stdin.end(text);
}

// What a command with a body reads next: the body's lines up to the line
// holding a dot, a leading dot doubled.
let body = null;

function readBody(onEnd) {
    const lines = [];
    body = line => {
        if (line === '.') {
            body = null;
            onEnd(lines);
        } else {
            lines.push(line.startsWith('..') ? line.slice(1) : line);
        }
    };
}

const SETTINGS = {
    SET: ['203 OK RECEIVING SETTINGS', '203 OK SETTINGS RECEIVED'],
    AUDIO: ['207 OK RECEIVING AUDIO SETTINGS', '203 OK AUDIO INITIALIZED'],
    LOGLEVEL: ['207 OK RECEIVING LOGLEVEL SETTINGS', '203 OK LOGLEVEL SET'],
};

function command(line) {
    if (['SPEAK', 'CHAR', 'KEY', 'SOUND_ICON'].includes(line)) {
        reply('202 OK RECEIVING MESSAGE');
        readBody(lines => {
            if (speaking) {
                reply('301 ERROR CANT SPEAK');
                return;
            }
            reply('200 OK SPEAKING');
            const text = plainText(lines.join('\n'));
            say(line === 'KEY' ? text.replaceAll('_', ' ') : text);
        });
    } else if (line in SETTINGS) {
        const [receiving, received] = SETTINGS[line];
        reply(receiving);
        readBody(() => reply(received));
    } else if (line === 'STOP' || line === 'PAUSE') {
        // No reply; an event only if a message was being said.
        speaking?.stop(line === 'STOP' ? '703 STOP' : '704 PAUSE');
    } else if (line === 'INIT') {
        reply("299-the screen-reader tests' log of what is heard", '299 OK LOADED SUCCESSFULLY');
    } else if (line === 'LIST VOICES') {
        reply('200-heard\ten\tnone', '200 OK VOICE LIST SENT');
    } else if (line.startsWith('DEBUG')) {
        reply('200 OK DEBUGGING');
    } else if (line === 'QUIT') {
        speaking?.stop('703 STOP');
        reply('210 OK QUIT');
        process.exit(0);
    } else {
        reply('300 ERROR UNKNOWN COMMAND');
    }
}

createInterface({ input: process.stdin })
    .on('line', line => (body ?? command)(line))
    .on('close', () => process.exit(0));
