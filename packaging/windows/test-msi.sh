#!/usr/bin/env bash
# Tests the Windows installer under Wine, in a new prefix: builds it from a
# MinGW build as this version and as an older one, then installs the older,
# upgrades it, runs the parrot by name from cmd, follows the Start menu
# shortcut, refuses the downgrade, takes a rebuild of the same version and
# uninstalls, comparing the prefix's files and PATH with those before.
#   bash packaging/windows/test-msi.sh [BUILD_DIRECTORY]   (build/mingw)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/mingw}

work=$(mktemp -d)
# No Mono or Gecko to install, and no menu entries made on this machine for
# the shortcuts made in the prefix.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe='
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
    printf 'FAIL: %s\n' "$@" >&2
    exit 1
}
expect() { [[ $2 == "$3" ]] || fail "$1" "expected: $3" "got:      $2"; }

version=$(cmake -P cmake/version.cmake)
numbers=${version%%[!0-9.]*}
folder=$work/squawkorama
DESTDIR='' cmake --install "$build" --prefix "$folder" >/dev/null
bash packaging/windows/build-msi.sh "$folder" "$version" "$work/this.msi"
# Apps names the publisher that the package declares.
publisher=$(msiinfo export "$work/this.msi" Property | tr -d '\r' | sed -n 's/^Manufacturer\t//p')
[[ -n $publisher ]] || fail "the package names no publisher"
bash packaging/windows/build-msi.sh "$folder" 0.0.1 "$work/older.msi"
cp -R "$folder" "$work/rebuilt"
echo 'Rebuilt.' >>"$work/rebuilt/README.md"
bash packaging/windows/build-msi.sh "$work/rebuilt" "$version" "$work/rebuilt.msi"

environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
apps='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
system_path() { wine reg query "$environment" /v Path | tr -d '\r' | sed -n 's/^ *Path  *REG_[A-Z_]*  *//p'; }
# The version and publisher of each entry under Apps named Squawkorama.
apps_entries() {
    wine reg query "$apps" /s | tr -d '\r' | awk -F '    ' '
        function entry() { if (name == "Squawkorama") print version " by " publisher; name = "" }
        /^HKEY/ { entry() }
        $2 == "DisplayName" { name = $4 }
        $2 == "DisplayVersion" { version = $4 }
        $2 == "Publisher" { publisher = $4 }
        END { entry() }'
}
# Every file and folder of the prefix's C: drive, once Wine has ended.
prefix_files() {
    wineserver -w
    find "$WINEPREFIX/drive_c" -printf '%P\n' | LC_ALL=C sort
}
# Each install the first program of a session of its own, which Wine boots
# (services and all) before the program runs: started while the session of the
# program before it was ending, the first install in a new prefix once failed
# to start at all ("ShellExecuteEx failed") on a busy machine.
msiexec() {
    wineserver -w
    (cd "$work" && wine msiexec "$@" /qn)
}

echo '-- a new prefix'
mkdir "$WINEPREFIX"
wine cmd /c exit >/dev/null 2>&1
before_files=$(prefix_files)
before_path=$(system_path)

echo '-- install the older version, then upgrade it'
msiexec /i older.msi || fail "installing the older version"
expect "Apps, the older version" "$(apps_entries)" "0.0.1 by $publisher"
msiexec /i this.msi || fail "upgrading"
expect "Apps, after the upgrade" "$(apps_entries)" "$numbers by $publisher"
expect "PATH" "$(system_path)" "C:\\Program Files\\Squawkorama\\;$before_path"
installed_files=$(prefix_files)
program_files=$(grep '^Program Files/Squawkorama' <<<"$installed_files" || true)
expect "the program's folder" "$program_files" "$(
    printf 'Program Files/Squawkorama%s\n' '' /LICENSE /LICENSE.gcc-runtime.txt /LICENSE.mingw-w64.txt \
        /README.md /squawkorama.exe
)"

echo '-- squawkorama by name, from cmd'
said=$(cd "$work" && printf 'POLLY WANTS A CRACKER\n\n' | wine cmd /c squawkorama | tr -d '\r' | tail -n 3)
expect "the parrot's three lines" "$said" "$(
    printf '   THE PARROT SAYS: POLLY WANTS A CRACKER%s\n' '' '' ' BWAAAAAAAAAAK'
)"

echo '-- the Start menu shortcut'
shortcut=$(grep 'Start Menu/Programs/Squawkorama\.lnk$' <<<"$installed_files") || fail "no Start menu shortcut"
link=$(lnkinfo "$WINEPREFIX/drive_c/$shortcut")
expect "the shortcut's target" "$(sed -n 's/^\tLocal path\t*: //p' <<<"$link")" \
    'C:\Program Files\Squawkorama\squawkorama.exe'
expect "the shortcut's folder" "$(sed -n 's/^\tWorking directory\t*: //p' <<<"$link")" \
    "C:\\Program Files\\Squawkorama\\"

echo '-- the older version does not replace this one'
if msiexec /i older.msi; then fail "the older version installed over this one"; fi
expect "Apps, after the downgrade" "$(apps_entries)" "$numbers by $publisher"

echo '-- a rebuild of this version replaces it'
msiexec /i rebuilt.msi || fail "installing the rebuild"
expect "Apps, after the rebuild" "$(apps_entries)" "$numbers by $publisher"
cmp -s "$work/rebuilt/README.md" "$WINEPREFIX/drive_c/Program Files/Squawkorama/README.md" ||
    fail "the rebuild's README is not installed"

echo '-- uninstall'
msiexec /x rebuilt.msi || fail "uninstalling"
expect "Apps, after uninstalling" "$(apps_entries)" ""
expect "PATH, after uninstalling" "$(system_path)" "$before_path"
# Windows Installer keeps its folder (every Windows has one), emptied.
expect "the prefix's files, after uninstalling" "$(prefix_files | grep -vx 'windows/Installer')" \
    "$before_files"
echo "-- the installer passed"
