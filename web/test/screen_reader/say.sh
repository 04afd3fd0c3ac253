#!/usr/bin/env bash
# The synthesizer of the screen-reader test's speech-dispatcher: logs each
# utterance, with the time it began in milliseconds, then takes as long as
# espeak-ng takes to say it, as a sound card playing it would. An utterance
# cut off is this process killed.
set -euo pipefail
log=$1
text=$(cat)
text=${text//$'\n'/ }
printf '%s %s\n' "$(date +%s%3N)" "$text" >>"$log"
# espeak-ng's sound: 22050 samples of 2 bytes a second, 44.1 bytes a millisecond.
bytes=$(printf '%s' "$text" | espeak-ng --stdin --stdout | wc -c)
sleep "$((bytes * 10 / 441))e-3"
