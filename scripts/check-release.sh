#!/usr/bin/env bash
# Checks the release artefacts that scripts/release.sh built into dist/: the
# Debian packages with lintian and hardening-check, the standalone Linux
# program's lack of shared libraries, the Windows executable's headers and
# imports, the winget and Scoop manifests' tests, and the programs through
# pipes (arm64 under qemu-user):
#   bash scripts/check-release.sh
# Needs lintian, devscripts (hardening-check), g++ and
# g++-aarch64-linux-gnu, binutils-mingw-w64, unzip, cmake, python3-yaml and
# qemu-user-static.
set -euo pipefail
cd "$(dirname "$0")/.."

lintian --pedantic --fail-on error,warning dist/*.changes
PYTHONDONTWRITEBYTECODE=1 python3 -m unittest discover -s packaging/windows
unpacked=$(mktemp -d)
for deb in dist/squawkorama_*.deb; do dpkg-deb -x "$deb" "$unpacked/${deb##*_}"; done
# Control-flow protection marks a program only if every object linked into it
# is marked, the C library's start files too: Debian 12's are not, Debian 13's
# only on arm64. So the marks are required wherever this machine gives them to
# a program built with the same flags; hardening-check knows only x86's.
probe=$(mktemp -d)
printf 'int main() { return 0; }\n' >"$probe/main.cpp"
g++ -fcf-protection "$probe/main.cpp" -o "$probe/amd64"
aarch64-linux-gnu-g++ -mbranch-protection=standard "$probe/main.cpp" -o "$probe/arm64"
if readelf -n "$probe/amd64" | grep -q 'x86 feature: IBT, SHSTK'; then
    hardening-check "$unpacked/amd64.deb/usr/games/squawkorama"
else
    echo "IBT and SHSTK not checked: this machine's C library start files are not marked"
    hardening-check --nocfprotection "$unpacked/amd64.deb/usr/games/squawkorama"
fi
hardening-check --nocfprotection "$unpacked/arm64.deb/usr/games/squawkorama"
if readelf -n "$probe/arm64" | grep -q 'AArch64 feature: BTI, PAC'; then
    readelf -n "$unpacked/arm64.deb/usr/games/squawkorama" | grep -q 'AArch64 feature: BTI, PAC'
else
    echo "BTI and PAC not checked: this machine's arm64 C library start files are not marked"
fi
rm -rf "$probe"
tar -C "$unpacked" -xzf dist/*-linux-x86_64.tar.gz
standalone=("$unpacked"/*-linux-x86_64/bin/squawkorama)
if readelf --dynamic "${standalone[@]}" | grep NEEDED; then
    echo "the tarball's program needs shared libraries" >&2
    exit 1
fi
(cd "$unpacked" && unzip -q "$OLDPWD"/dist/*-win64.zip)
exe=("$unpacked"/*-win64/squawkorama.exe)
headers=$(x86_64-w64-mingw32-objdump -p "${exe[@]}")
grep -q 'Subsystem.*(Windows CUI)' <<<"$headers"
for characteristic in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -qw "$characteristic" <<<"$headers"
done
cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DPROGRAM="${exe[0]}" -P test/windows_imports.cmake
test/e2e/pipes.sh "${standalone[0]}" "" EndOfInput Options
test/e2e/pipes.sh "$unpacked/arm64.deb/usr/games/squawkorama" \
    "qemu-aarch64-static -L /usr/aarch64-linux-gnu" EndOfInput Options
rm -rf "$unpacked"
