#!/usr/bin/env bash
# Builds the parrot every way it ships and runs every test against each build,
# after installing the Debian packages the tests need that are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/common.sh

gcc_tests() { cmake --workflow --preset ci; }
libcxx_tests() { cmake --workflow --preset libcxx; }
sanitizer_tests() { cmake --workflow --preset sanitize; }
windows_tests() {
    cmake --workflow --preset mingw
    bash packaging/windows/test-msi.sh build/mingw
}
arm64_tests() { cmake --workflow --preset arm64; }

web_tests() {
    build_site
    npm test --workspace web
    # Orca, the screen reader, reading the page in Firefox and Chromium, and
    # the native program in GNOME Terminal.
    cmake --preset release >/dev/null
    cmake --build --preset release
    (cd web && node --test test/screen_reader/orca.test.mjs test/screen_reader/orca_terminal.test.mjs)
}

memcheck_tests() {
    cmake --preset dev >/dev/null
    cmake --build --preset dev
    test/e2e/pipes.sh build/dev/squawkorama "valgrind --quiet --error-exitcode=99 --leak-check=full
        --errors-for-leak-kinds=definite,indirect --log-fd=2"
}

fuzz() {
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz
    mkdir -p build/fuzz/corpus
    build/fuzz/fuzz/run_fuzzer build/fuzz/corpus fuzz/corpus \
        -max_total_time="$FUZZ_SECONDS" -artifact_prefix=build/fuzz/ -print_final_stats=1
}

tidy() {
    cmake --preset ci >/dev/null
    cmake --preset bench >/dev/null
    cmake --preset fuzz >/dev/null
    local build
    for build in ci bench fuzz; do
        # Each build's own sources, as its compilation database lists them.
        python3 -c 'import json, sys; print("\n".join(sorted({e["file"] for e in json.load(open(sys.argv[1]))})))' \
            "build/$build/compile_commands.json" | xargs clang-tidy -p "build/$build" --quiet
    done
}

formatting() {
    clang-format --dry-run --Werror src/*.cpp src/*.hpp src/platform/* test/*.cpp test/*.hpp bench/*.cpp fuzz/*.cpp
}

# Every tracked shell, Python and JavaScript file; each linter takes its
# settings from its file at the top of the tree.
linters() {
    [[ -x node_modules/.bin/eslint ]] || npm ci --no-audit --no-fund
    local status=0
    git ls-files -z '*.sh' .ci/run debian/tests/pipes | xargs -0 shellcheck -x || status=1
    git ls-files -z '*.py' | xargs -0 black --check --quiet || status=1
    git ls-files -z '*.py' | xargs -0 flake8 || status=1
    npx eslint . || status=1
    npx prettier --check --log-level warn '**/*.{js,mjs}' || status=1
    return "$status"
}

# Each step: what it tests | the packages it needs (scripts/packages.sh) | the
# function that runs it.
: "${FUZZ_SECONDS:=60}"
steps=(
    "gcc, warnings as errors: unit, pipe and terminal tests|cmake ninja-build g++ libgtest-dev appstream python3 tmux|gcc_tests"
    "clang with libc++ and GoogleTest built for it: unit, pipe and terminal tests|cmake ninja-build clang libc++-14-dev libc++abi-14-dev googletest appstream python3 tmux|libcxx_tests"
    "clang with AddressSanitizer and UndefinedBehaviorSanitizer: the same tests|cmake ninja-build clang libclang-rt-14-dev libgtest-dev appstream python3 tmux|sanitizer_tests"
    "squawkorama.exe cross-built with MinGW-w64: pipe tests, and its installer, under Wine|cmake ninja-build g++-mingw-w64-x86-64-posix wine wine64 python3 wixl msitools faketime liblnk-utils|windows_tests"
    "cross-built for arm64: pipe tests under qemu-user|cmake ninja-build g++-aarch64-linux-gnu qemu-user-static python3|arm64_tests"
    "WebAssembly on the web page: browser tests in headless Chromium and Firefox, and WebKitGTK; Orca reading it in both, and the native program in GNOME Terminal|cmake ninja-build g++ emscripten brotli gzip nodejs npm chromium firefox-esr fonts-tlwg-loma-otf fonts-lohit-deva fonts-urw-base35 fonts-dejavu-core webkit2gtk-driver xvfb orca speech-dispatcher speech-dispatcher-audio-plugins espeak-ng at-spi2-core python3-pyatspi openbox dbus-daemon dbus-x11 xdotool gnome-terminal|web_tests"
    "valgrind memcheck: the pipe tests on a dynamically linked build|cmake ninja-build g++ libgtest-dev appstream python3 valgrind|memcheck_tests"
    "libFuzzer against a model of the line read, $FUZZ_SECONDS s|cmake ninja-build clang libclang-rt-14-dev|fuzz"
    "clang-tidy|cmake ninja-build g++ libgtest-dev appstream python3 clang-tidy libbenchmark-dev|tidy"
    "formatting|clang-format|formatting"
    "linters: shellcheck, black, flake8, ESLint, Prettier|git shellcheck black flake8 nodejs npm|linters"
)

# The commands of a step's packages that this machine lacks.
lacking() {
    local package command
    for package in $1; do
        if [[ ! -v test_package_commands[$package] ]]; then
            echo "$package, which a step needs, is not in scripts/packages.sh" >&2
            return 1
        fi
        command=${test_package_commands[$package]}
        [[ -z $command ]] || command -v "$command" >/dev/null || printf '%s ' "$command"
    done
}

if command -v apt-get >/dev/null && command -v dpkg-query >/dev/null; then
    install_packages "${test_packages[@]}"
else
    echo "This system has no apt, so nothing is installed; steps whose commands are missing are skipped."
fi
# Each step's missing commands, said before any step runs.
unmet=()
for entry in "${steps[@]}"; do
    IFS='|' read -r title needs _ <<<"$entry"
    lacks=$(lacking "$needs")
    unmet+=("$lacks")
    [[ -z $lacks ]] || echo "Cannot run: $title (needs ${lacks% })"
done

passed=0 failed=0 skipped=0
for index in "${!steps[@]}"; do
    IFS='|' read -r title _ run <<<"${steps[index]}"
    lacks=${unmet[index]}
    if [[ -n $lacks ]]; then
        step "SKIPPED: $title (needs ${lacks% })"
        skipped=$((skipped + 1))
        continue
    fi
    step "$title"
    # A step runs in a subshell of its own, so that a failure ends that step
    # only; the steps after it still run.
    set +e
    (set -e; "$run")
    status=$?
    set -e
    if ((status == 0)); then
        passed=$((passed + 1))
    else
        step "FAILED (status $status): $title"
        failed=$((failed + 1))
    fi
done

printf '\n%d passed, %d failed, %d skipped\n' "$passed" "$failed" "$skipped"
((failed == 0))
