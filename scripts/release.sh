#!/usr/bin/env bash
# Builds every release artefact into dist/, with their SHA-256 in SHA256SUMS:
#   bash scripts/release.sh [--source-package-only]
# With --source-package-only, the Debian source package is built but not the
# binary packages, which reprotest compares by itself: for a second build to
# compare the other artefacts with.
# Built twice from the same commit, anywhere and at any time, the artefacts
# are the same byte for byte. Needs the Build-Depends of debian/control,
# g++-aarch64-linux-gnu, g++-mingw-w64-x86-64-posix, zip and the arm64 C and
# C++ libraries, for the Windows installer wixl, msitools, faketime and
# python3-yaml, and for the web page emscripten, brotli and npm.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
binary_packages=yes
if [[ ${1-} == --source-package-only ]]; then
    binary_packages=no
elif (($#)); then
    echo "usage: $0 [--source-package-only]" >&2
    exit 2
fi

# Every date in the tarball and the zip is the last commit's, and they store
# it as UTC; file modes do not depend on the caller's umask.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
umask 022

if ! dpkg-query -W "${arm64_runtime[@]}" >/dev/null 2>&1; then
    echo "The arm64 package's Depends need Debian's arm64 libraries:" >&2
    echo "  dpkg --add-architecture arm64 && apt-get update" >&2
    echo "  apt-get install ${arm64_runtime[*]}" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf dist
mkdir dist

# Configures a preset afresh, with the flags in the environment (CMake reads
# them on the first configure only), and builds it without its tests.
build() {
    cmake --preset "$1" --fresh -DBUILD_TESTING=OFF >/dev/null
    cmake --build --preset "$1"
}

stamp() { find "$@" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +; }

# dist/NAME.tar.gz of the folder NAME in $work, the same bytes from the same
# files whoever and wherever builds it.
tarball() {
    tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --format=gnu -cf - "$1" |
        gzip -9n >"dist/$1.tar.gz"
}

# debian/changelog is the one record of the versions and their changes.
version=$(cmake -P cmake/version.cmake)
# A released version names one commit, the one that gave its entry a
# distribution: any later commit is unreleased until it opens a new entry.
if [[ $(dpkg-parsechangelog -S Distribution) != UNRELEASED ]] &&
    [[ $(git show HEAD^:debian/changelog 2>/dev/null | head -n 1) == "$(head -n 1 debian/changelog)" ]]; then
    echo "debian/changelog: $version was released by an earlier commit; open a new entry:" >&2
    echo "  dch --newversion $version+git 'what changed'" >&2
    exit 1
fi

# The Debian source package and, from it, the binary packages and their debug
# symbols, amd64 and arm64 (cross-built), as Debian builds them; from this
# tree's tracked files (a stash commit holds their changes, if any).
debian_packages() {
    local source=$work/squawkorama
    mkdir "$source"
    local tree
    tree=$(git stash create)
    git archive "${tree:-HEAD}" | tar -x -C "$source"
    # Their dates are debian/changelog's, as in any build from the source package.
    (
        cd "$source"
        unset SOURCE_DATE_EPOCH
        if [[ $binary_packages == yes ]]; then
            dpkg-buildpackage -us -uc
            dpkg-buildpackage -us -uc -B -a arm64 -Pcross,nocheck
        else
            dpkg-buildpackage -us -uc -S
        fi
    ) >"$work/dpkg-buildpackage.log" 2>&1 || {
        tail -n 40 "$work/dpkg-buildpackage.log" >&2
        exit 1
    }
    local built=("$work"/squawkorama_*.{dsc,tar.xz,changes,buildinfo})
    if [[ $binary_packages == yes ]]; then
        built+=("$work"/squawkorama{,-dbgsym}_*.deb)
    fi
    cp "${built[@]}" dist/
}

# A folder of the program, its man page and its licences, linked statically.
archive_folder() {
    local preset=$1 folder=$2
    DESTDIR='' cmake --install "build/$preset" --prefix "$work/$folder" --strip >/dev/null
    find "$work/$folder" -name '*.6' -exec gzip -9n {} +
    stamp "$work/$folder"
}

# The web page, to unpack on any static host: the built site with its .br and
# .gz copies, the server settings, the licence, and the notices of what the
# WebAssembly and the page bundle (xterm.js, bidi-js, asyncify-wasm; the C and
# C++ libraries compiled in, as Debian's emscripten package states them).
web_archive() {
    local folder=$work/squawkorama-$version-web
    build_site >/dev/null
    mkdir -p "$folder/notices"
    cp -R build/wasm/site "$folder/site"
    cp LICENSE build/wasm/hosting/{HOSTING,nginx.conf,apache.conf} "$folder/"
    cp node_modules/@xterm/xterm/LICENSE "$folder/notices/xterm.js-LICENSE.txt"
    cp node_modules/bidi-js/LICENSE.txt "$folder/notices/bidi-js-LICENSE.txt"
    cp node_modules/asyncify-wasm/LICENSE "$folder/notices/asyncify-wasm-LICENSE.txt"
    cp /usr/share/doc/emscripten/copyright "$folder/notices/emscripten-copyright.txt"
    find "$folder" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
    stamp "$folder"
    tarball "squawkorama-$version-web"
}

if [[ $binary_packages == yes ]]; then
    step "Debian packages: dpkg-buildpackage, amd64 and arm64"
else
    step "Debian source package: dpkg-buildpackage -S"
fi
debian_packages

step "squawkorama-$version-linux-x86_64.tar.gz"
(
    export_debian_flags
    build linux-static
)
archive_folder linux-static "squawkorama-$version-linux-x86_64"
tarball "squawkorama-$version-linux-x86_64"

step "squawkorama-$version-win64.zip"
build mingw
archive_folder mingw "squawkorama-$version-win64"
(cd "$work" && find "squawkorama-$version-win64" | sort |
    zip -X -9 -q "$OLDPWD/dist/squawkorama-$version-win64.zip" -@)

step "squawkorama-$version-win64.msi, and its winget and the zip's Scoop manifests"
bash packaging/windows/build-msi.sh "$work/squawkorama-$version-win64" "$version" \
    "dist/squawkorama-$version-win64.msi"
python3 packaging/windows/manifests.py dist "$version"

step "squawkorama-$version-web.tar.gz"
web_archive

# What is downloaded; the .changes and .buildinfo also record the build machine.
(cd dist && shopt -s nullglob && sha256sum -- *.dsc *.tar.* *.deb *.zip *.msi *.yaml *.json >SHA256SUMS)
step "dist/"
cat dist/SHA256SUMS
