#!/bin/sh
# Runs the pipe tests against a built program, started through a launcher
# (valgrind, qemu-user) if one is given:
#     test/e2e/pipes.sh PROGRAM [LAUNCHER [CLASS...]]
# CLASS names a class of test_pipes.py to run instead of all of them.
set -e
if [ $# -lt 1 ]; then
    echo "usage: $0 PROGRAM [LAUNCHER [CLASS...]]" >&2
    exit 2
fi
case $1 in
/*) program=$1 ;;
*) program=$PWD/$1 ;;
esac
launcher=${2-}
shift
[ $# -eq 0 ] || shift
cd "$(dirname "$0")"
tests=test_pipes
if [ $# -gt 0 ]; then
    tests=$(printf 'test_pipes.%s ' "$@")
fi
# shellcheck disable=SC2086 # the names, split at their blanks
SQUAWKORAMA=$program SQUAWKORAMA_LAUNCHER=$launcher PYTHONDONTWRITEBYTECODE=1 \
    exec python3 -m unittest -v $tests
