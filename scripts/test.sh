#!/usr/bin/env bash
# Builds the parrot every way it ships and runs every test against each build.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n== %s\n' "$*"; }

step "gcc, warnings as errors: unit, pipe and terminal tests"
cmake --workflow --preset ci

step "clang with AddressSanitizer and UndefinedBehaviorSanitizer: the same tests"
cmake --workflow --preset sanitize

step "formatting"
clang-format --dry-run --Werror src/*.cpp src/*.hpp src/platform/* test/*.cpp bench/*.cpp

step "all tests passed"
