# shellcheck shell=bash
# What the project's scripts share; sourced by them from the project's root.

# A heading for each stage of a script's output.
step() { printf '\n== %s\n' "$*"; }

# Debian's C and C++ runtime libraries, which the program links: the Debian
# packages' Depends come from them; the arm64 ones are installed beside the
# machine's own to build the arm64 package.
runtime_libraries=(libc6 libstdc++6 libgcc-s1)
# shellcheck disable=SC2034 # read by the scripts that source this
arm64_runtime=("${runtime_libraries[@]/%/:arm64}")

# Exports the flags the Debian package is built with, as debian/rules hands
# them to dpkg-buildflags, for a program built here outside dpkg-buildpackage.
# CMake reads CXXFLAGS and LDFLAGS but not CPPFLAGS, so those go into
# CXXFLAGS, as debhelper puts them.
export_debian_flags() {
    eval "$(make --no-print-directory -s -f debian/rules --eval 'buildflags: ; @dpkg-buildflags --export=sh' buildflags)"
    # shellcheck disable=SC2153 # set by the eval above
    export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
    unset CPPFLAGS
}

# The web page in build/wasm/site: the npm packages as the lock pins them,
# then the WebAssembly build, which rebuilds only what changed.
build_site() {
    npm ci --no-audit --no-fund
    cmake --preset wasm >/dev/null
    cmake --build --preset wasm
}
