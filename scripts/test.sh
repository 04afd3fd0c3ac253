#!/usr/bin/env bash
# Builds the parrot every way it ships and runs every test against each build.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n== %s\n' "$*"; }

step "gcc, warnings as errors: unit, pipe and terminal tests"
cmake --workflow --preset ci

step "clang with libc++ and GoogleTest built for it: unit, pipe and terminal tests"
cmake --workflow --preset libcxx

step "clang with AddressSanitizer and UndefinedBehaviorSanitizer: the same tests"
cmake --workflow --preset sanitize

if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
    step "squawkorama.exe cross-built with MinGW-w64: pipe tests under Wine"
    cmake --workflow --preset mingw
else
    step "SKIPPED: squawkorama.exe for Windows (needs g++-mingw-w64-x86-64-posix and wine)"
fi

if command -v aarch64-linux-gnu-g++ >/dev/null && command -v qemu-aarch64-static >/dev/null; then
    step "cross-built for arm64: pipe tests under qemu-user"
    cmake --workflow --preset arm64
else
    step "SKIPPED: arm64 (needs g++-aarch64-linux-gnu and qemu-user-static)"
fi

if command -v emcc >/dev/null && command -v npm >/dev/null && command -v brotli >/dev/null && [[ -x /usr/bin/chromium ]]; then
    step "WebAssembly on the web page: browser tests in headless Chromium"
    npm ci --prefix web --no-audit --no-fund
    cmake --preset wasm >/dev/null
    cmake --build --preset wasm
    npm test --prefix web
else
    step "SKIPPED: the web page in a browser (needs emscripten, brotli, chromium, npm)"
fi

step "valgrind memcheck: the pipe tests on a dynamically linked build"
cmake --preset dev >/dev/null
cmake --build --preset dev
(
    cd test/e2e
    SQUAWKORAMA=../../build/dev/squawkorama \
    SQUAWKORAMA_LAUNCHER="valgrind --quiet --error-exitcode=99 --leak-check=full
        --errors-for-leak-kinds=definite,indirect --log-fd=2" \
    PYTHONDONTWRITEBYTECODE=1 python3 -m unittest test_pipes
)

step "libFuzzer against a model of the line read, ${FUZZ_SECONDS:=60} s"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/corpus
build/fuzz/fuzz/run_fuzzer build/fuzz/corpus fuzz/corpus \
    -max_total_time="$FUZZ_SECONDS" -artifact_prefix=build/fuzz/ -print_final_stats=1

step "clang-tidy"
cmake --preset bench >/dev/null
for build in ci bench fuzz; do
    # Each build's own sources, as its compilation database lists them.
    python3 -c 'import json, sys; print("\n".join(sorted({e["file"] for e in json.load(open(sys.argv[1]))})))' \
        "build/$build/compile_commands.json" | xargs clang-tidy -p "build/$build" --quiet
done

step "formatting"
clang-format --dry-run --Werror src/*.cpp src/*.hpp src/platform/* test/*.cpp test/*.hpp bench/*.cpp fuzz/*.cpp

step "all tests passed"
