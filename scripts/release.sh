#!/usr/bin/env bash
# Builds every release artefact into dist/, with their SHA-256 in SHA256SUMS:
#   bash scripts/release.sh
# Built twice from the same commit, anywhere and at any time, the artefacts
# are the same byte for byte. Needs dpkg-dev, g++-aarch64-linux-gnu,
# g++-mingw-w64-x86-64-posix, zip and the arm64 C and C++ libraries, and for
# the web page emscripten, brotli and npm.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every date in the artefacts is the last commit's, and archives store it as
# UTC; file modes do not depend on the caller's umask.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
umask 022

step() { printf '\n== %s\n' "$*" >&2; }

if ! dpkg-query -W libc6:arm64 libstdc++6:arm64 libgcc-s1:arm64 >/dev/null 2>&1; then
    echo "The arm64 package's Depends need Debian's arm64 libraries:" >&2
    echo "  dpkg --add-architecture arm64 && apt-get update" >&2
    echo "  apt-get install libc6:arm64 libstdc++6:arm64 libgcc-s1:arm64" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf dist
mkdir dist

# Configures a preset afresh, with the given flags in the environment (CMake
# reads them on the first configure only), and builds it without its tests.
build() {
    local preset=$1
    shift
    (
        [[ $# -eq 0 ]] || export "$@"
        cmake --preset "$preset" --fresh -DBUILD_TESTING=OFF >/dev/null
        cmake --build --preset "$preset"
    )
}

# The flags Debian builds its packages with, immediate binding included, and
# the control-flow protection that Debian 13's add for amd64 and arm64 when
# the compiler for that architecture takes it.
debian_flags() {
    local arch=$1 flag extra=""
    case $arch in
    amd64) extra=$(compiler_takes c++ -fcf-protection) ;;
    arm64) extra=$(compiler_takes aarch64-linux-gnu-g++ -mbranch-protection=standard) ;;
    esac
    for flag in CXXFLAGS CPPFLAGS LDFLAGS; do
        printf '%s=%s' "$flag" \
            "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_HOST_ARCH=$arch dpkg-buildflags --get "$flag")"
        [[ $flag != CXXFLAGS || -z $extra ]] || printf ' %s' "$extra"
        printf '\n'
    done
}

# Prints the flag if the compiler builds a program with it, else nothing.
compiler_takes() {
    local compiler=$1 flag=$2
    if printf 'int main() { return 0; }\n' |
        "$compiler" "$flag" -x c++ - -o "$work/flag-check" >/dev/null 2>&1; then
        printf '%s' "$flag"
    fi
}

stamp() { find "$@" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +; }

version=$(sed -n 's/^    VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
maintainer="Squawkorama maintainers <maintainers@users.noreply.c-seed-6bd3f13a.example>"

# CHANGELOG.md in Debian's changelog format: each "## VERSION (DATE)" an
# entry, each "- " a change.
debian_changelog() {
    local line version="" date=""
    while IFS= read -r line; do
        if [[ $line =~ ^##\ ([^ ]+)\ \(([0-9-]+)\)$ ]]; then
            [[ -z $version ]] || printf '\n -- %s  %s\n\n' "$maintainer" "$(date -R -d "$date")"
            version=${BASH_REMATCH[1]} date=${BASH_REMATCH[2]}
            printf 'squawkorama (%s) unstable; urgency=medium\n\n' "$version"
        elif [[ -n $version && $line == "- "* ]]; then
            printf '  * %s\n' "${line#- }"
        elif [[ -n $version && $line == "  "* ]]; then
            printf '  %s\n' "$line"
        fi
    done <CHANGELOG.md
    printf '\n -- %s  %s\n' "$maintainer" "$(date -R -d "$date")"
}

# As dpkg-gencontrol counts it: each file in whole KiB, anything else 1 KiB;
# unlike du, whatever file system it is built on.
installed_kib() {
    find "$1" \( -type f -printf '%s\n' \) -o -printf '1024\n' | awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }'
}

# A Debian package of the dynamically linked program, as Debian builds one.
deb() {
    local preset=$1 arch=$2
    local root=$work/deb-$arch
    local flags
    mapfile -t flags < <(debian_flags "$arch")
    build "$preset" "${flags[@]}"
    DESTDIR=$root cmake --install "build/$preset" --strip >/dev/null
    # As dh_strip leaves it: without the compiler's notes either.
    "$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "build/$preset/CMakeCache.txt")" \
        --remove-section=.comment --remove-section=.note "$root/usr/games/squawkorama"

    local doc=$root/usr/share/doc/squawkorama
    gzip -9n "$root/usr/share/man/man6/squawkorama.6"
    debian_changelog | gzip -9n >"$doc/changelog.gz"

    # Depends from the libraries the program links, as Debian's packages of
    # them for the package's architecture (installed with dpkg's multiarch)
    # state their versions. dpkg-shlibdeps wants a source package around it.
    mkdir -p "$work/shlibs-$arch/debian"
    printf 'Source: squawkorama\n\nPackage: squawkorama\nArchitecture: any\n' \
        >"$work/shlibs-$arch/debian/control"
    local depends
    depends=$(cd "$work/shlibs-$arch" &&
        DEB_HOST_ARCH=$arch dpkg-shlibdeps -O "$root/usr/games/squawkorama" | sed 's/^shlibs:Depends=//')

    mkdir "$root/DEBIAN"
    (cd "$root" && find usr -type f | sort | xargs md5sum) >"$root/DEBIAN/md5sums"
    cat >"$root/DEBIAN/control" <<CONTROL
Package: squawkorama
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(installed_kib "$root/usr")
Depends: $depends
Section: games
Priority: optional
Description: parrot that learns one line and says it back three times
 Squawkorama is a small game for the terminal. The parrot shows its
 picture, asks what it should learn to say, and says the line back three
 times, the last time with a squawk.
 .
 It clears the screen only on a terminal: through a pipe or into a file it
 writes a plain transcript, so it can be scripted and tested like any other
 program.
CONTROL
    stamp "$root"
    dpkg-deb --root-owner-group --build "$root" "dist/squawkorama_${version}_$arch.deb" >/dev/null
}

# A folder of the program, its man page and its licences, linked statically.
archive_folder() {
    local preset=$1 folder=$2
    DESTDIR= cmake --install "build/$preset" --prefix "$work/$folder" --strip >/dev/null
    find "$work/$folder" -name '*.6' -exec gzip -9n {} +
    stamp "$work/$folder"
}

# The web page, to unpack on any static host: the built site with its .br and
# .gz copies, the server settings, the licence, and the notices of what the
# WebAssembly and the page bundle (xterm.js; Emscripten's runtime and the C
# and C++ libraries compiled in, as Debian's emscripten package states them).
web_archive() {
    local folder=$work/squawkorama-$version-web
    npm ci --prefix web --no-audit --no-fund >/dev/null
    rm -rf build/wasm/site
    build wasm
    mkdir -p "$folder/notices"
    cp -R build/wasm/site "$folder/site"
    cp LICENSE web/hosting/HOSTING web/hosting/nginx.conf web/hosting/apache.conf "$folder/"
    cp web/node_modules/@xterm/xterm/LICENSE "$folder/notices/xterm.js-LICENSE.txt"
    cp /usr/share/doc/emscripten/copyright "$folder/notices/emscripten-copyright.txt"
    find "$folder" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
    stamp "$folder"
    tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --format=gnu \
        -cf - "squawkorama-$version-web" | gzip -9n >"dist/squawkorama-$version-web.tar.gz"
}

step "squawkorama_${version}_amd64.deb"
deb deb amd64

step "squawkorama_${version}_arm64.deb"
deb deb-arm64 arm64

step "squawkorama-$version-linux-x86_64.tar.gz"
mapfile -t flags < <(debian_flags amd64)
build linux-static "${flags[@]}"
archive_folder linux-static "squawkorama-$version-linux-x86_64"
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --format=gnu \
    -cf - "squawkorama-$version-linux-x86_64" | gzip -9n >"dist/squawkorama-$version-linux-x86_64.tar.gz"

step "squawkorama-$version-win64.zip"
build mingw
archive_folder mingw "squawkorama-$version-win64"
(cd "$work" && find "squawkorama-$version-win64" | sort |
    zip -X -9 -q "$OLDPWD/dist/squawkorama-$version-win64.zip" -@)

step "squawkorama-$version-web.tar.gz"
web_archive

(cd dist && sha256sum -- * >SHA256SUMS)
step "dist/"
cat dist/SHA256SUMS
