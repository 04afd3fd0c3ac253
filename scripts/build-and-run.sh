#!/usr/bin/env bash
# Builds the parrot's release build and starts it, first installing the
# Debian packages the build needs where they are missing:
#   bash scripts/build-and-run.sh [ARGUMENT...]
# The arguments and standard input go to the parrot. What the setup and the
# build print goes to standard error, so standard output is the parrot's.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

{
    if command -v apt-get >/dev/null && command -v dpkg-query >/dev/null; then
        install_packages "${build_packages[@]}"
    else
        lacking=()
        for command in cmake ninja c++; do
            command -v "$command" >/dev/null || lacking+=("$command")
        done
        if ((${#lacking[@]})); then
            echo "This system has no apt, and it lacks ${lacking[*]}. Install CMake 3.25 or later,"
            echo "Ninja and a C++17 compiler with the system's package manager, then run this again."
            exit 1
        fi
    fi
    cmake --preset release
    cmake --build --preset release
} </dev/null >&2
exec build/release/squawkorama "$@"
