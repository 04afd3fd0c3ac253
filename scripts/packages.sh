# shellcheck shell=bash
# The Debian packages the tests need, and how to install those a machine
# lacks. Sourced by scripts/test.sh, scripts/build-and-run.sh and .ci/run.

# What the release build needs, for scripts/build-and-run.sh.
# shellcheck disable=SC2034 # read by the scripts that source this
build_packages=(cmake ninja-build g++)

# Each with the command of it that a test step runs (none for a library): on
# a machine without apt, scripts/test.sh looks for the commands instead.
declare -A test_package_commands=(
    # every build and its pipe and terminal tests
    [cmake]=cmake [ninja-build]=ninja [python3]=python3 [tmux]=tmux
    # gcc, with GoogleTest for the in-process tests
    [g++]=g++ [libgtest-dev]=""
    # the validator of the AppStream metadata, which the native Linux builds test
    [appstream]=appstreamcli
    # clang with libc++, GoogleTest built from its sources for it; the
    # sanitizers and libFuzzer
    [clang]=clang++ [libc++-14-dev]="" [libc++abi-14-dev]="" [googletest]=""
    [libclang-rt-14-dev]=""
    # squawkorama.exe under Wine, and its installer with the shortcut's reader
    [g++-mingw-w64-x86-64-posix]=x86_64-w64-mingw32-g++-posix [wine]=wine [wine64]=""
    [wixl]=wixl [msitools]=msibuild [faketime]=faketime [liblnk-utils]=lnkinfo
    # arm64 under qemu-user, with the cross compiler's own arm64 libraries
    [g++-aarch64-linux-gnu]=aarch64-linux-gnu-g++ [qemu-user-static]=qemu-aarch64-static
    # the web page in browsers
    [emscripten]=emcc [brotli]=brotli [gzip]=gzip [chromium]=chromium [firefox-esr]=firefox-esr
    # fonts for Thai and Devanagari, whose letters the web page is checked to show whole
    [fonts-tlwg-loma-otf]="" [fonts-lohit-deva]=""
    # a monospace font of small ascent, above which Thai's letters rise; and
    # the system's monospace font the page is measured in, which fontconfig
    # would otherwise take from fonts-urw-base35
    [fonts-urw-base35]="" [fonts-dejavu-core]=""
    # WebKitGTK's WebDriver and its MiniBrowser, on a virtual X server
    [webkit2gtk-driver]=WebKitWebDriver [xvfb]=Xvfb
    # the Orca screen reader reading the page, on that X server with a window
    # manager and a session bus of its own; its speech logged through
    # speech-dispatcher, timed by espeak-ng; the keys typed through xdotool
    [orca]=orca [speech-dispatcher]=speech-dispatcher [speech-dispatcher-audio-plugins]=""
    [espeak-ng]=espeak-ng [at-spi2-core]="" [python3-pyatspi]=""
    [openbox]=openbox [dbus-daemon]=dbus-run-session [dbus-x11]="" [xdotool]=xdotool
    # the native program in GNOME Terminal, which Orca reads as a blind user's
    # terminal
    [gnome-terminal]=gnome-terminal
    # memcheck, the linters, and the benchmarks that clang-tidy reads
    [valgrind]=valgrind [clang-tidy]=clang-tidy [clang-format]=clang-format
    [libbenchmark-dev]="" [shellcheck]=shellcheck [black]=black [flake8]=flake8 [git]=git
)
# The Debian packages the tests need.
mapfile -t test_packages < <(printf '%s\n' "${!test_package_commands[@]}" | sort)
# Node.js and npm: Debian's, unless the machine brings its own.
test_package_commands+=([nodejs]=node [npm]=npm)
command -v npm >/dev/null || test_packages+=(nodejs npm)

# Prints those of the given packages that are not installed.
missing_packages() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
            echo "$package"
    done
}

# Installs those of the given packages that are missing: as root, or through
# sudo where it needs no password. Otherwise prints the command that would and
# fails. A machine that has them all is left alone, its package lists too.
install_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    ((${#missing[@]})) || return 0
    local -a as_root=()
    if ((EUID != 0)); then
        if sudo -n true 2>/dev/null; then
            as_root=(sudo -n)
        else
            printf 'These packages are missing. Install them, then run this again:\n\n' >&2
            printf '    sudo apt-get install %s\n\n' "${missing[*]}" >&2
            return 1
        fi
    fi
    printf '== installing %s\n' "${missing[*]}"
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
}
