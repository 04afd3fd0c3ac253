#!/usr/bin/env bash
# The synthesizer of the screen-reader test's speech-dispatcher: takes as long
# to say an utterance as espeak-ng takes, as a sound card playing it would, and
# logs when it began and when it was said to its end, each with the time in
# milliseconds. An utterance cut off is this process killed, and has no end.
set -euo pipefail
log=$1
text=$(cat)
text=${text//$'\n'/ }
printf '%s begin %s\n' "$(date +%s%3N)" "$text" >>"$log"
# espeak-ng's sound: 22050 samples of 2 bytes a second, 44.1 bytes a millisecond.
bytes=$(printf '%s' "$text" | espeak-ng --stdin --stdout | wc -c)
sleep "$((bytes * 10 / 441))e-3"
printf '%s end %s\n' "$(date +%s%3N)" "$text" >>"$log"
