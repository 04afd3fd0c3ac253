#!/usr/bin/env bash
# Builds the Windows installer, an MSI, from the program's folder as the zip
# holds it (squawkorama.exe, the README, the licence and the runtimes'
# notices):
#   bash packaging/windows/build-msi.sh FOLDER VERSION OUTPUT.msi
# The same folder (its files' dates too) and version give the same bytes.
# Needs wixl and msibuild (Debian: wixl, msitools), faketime and python3.
set -euo pipefail
folder=$1 version=$2 msi=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)

# Windows Installer compares the first three numbers: 1.0.0+git is 1.0.0.
if ! [[ $version =~ ^([0-9]+\.[0-9]+\.[0-9]+)([+~].*)?$ ]]; then
    echo "build-msi.sh: $version is not a version such as 1.0.0 or 1.0.0+git" >&2
    exit 1
fi
numbers=${BASH_REMATCH[1]}

# Windows Installer tells packages apart by their product and package codes:
# each different package has its own, derived from what it holds, so that
# the same files give the same codes.
digest=$(
    cd "$folder"
    find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum
    sha256sum "$here/squawkorama.wxs" | cut -d ' ' -f 1
    echo "$version"
)
code() {
    python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.NAMESPACE_URL, sys.argv[1])).upper())' \
        "squawkorama.msi:$1:$(sha256sum <<<"$digest" | cut -d ' ' -f 1)"
}

# wixl and msibuild date the package by the clock: it is stopped at the last
# commit's date, or SOURCE_DATE_EPOCH. Stopped (-f), not started there: a
# clock that runs on gave a later second on a busy machine, and other bytes.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct)}
export TZ=UTC
at_epoch() { faketime -f "$(date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" "$@"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -f "$msi"
# wixl finds the files by their names, in the folder.
(
    cd "$folder"
    at_epoch wixl --arch x64 --output "$msi" \
        -D "Version=$numbers" -D "ProductCode=$(code product)" "$here/squawkorama.wxs"
)
# What wixl 0.101 cannot say: that a build of the same version replaces an
# installed one too (the upgrade row's VersionMax inclusive, 0x200).
msiinfo export "$msi" Upgrade | tr -d '\r' |
    awk -F '\t' -v OFS='\t' 'NR > 3 && $7 == "WIX_UPGRADE_DETECTED" { $5 += 512 } 1' >"$work/Upgrade.idt"
publisher=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^Manufacturer\t//p')
# Nor the package code (it makes a random one), nor the folder on the system
# PATH: put first, so that uninstalling takes it out with its ';' and leaves
# PATH as it was, where Wine's msi would leave a ';' after a last entry.
# Backquotes are SQL's own.
# shellcheck disable=SC2016
at_epoch msibuild "$msi" \
    -i "$work/Upgrade.idt" \
    -q 'CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE,
            `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)' \
    -q "INSERT INTO \`Environment\` (\`Environment\`, \`Name\`, \`Value\`, \`Component_\`)
            VALUES ('Path', '=-*Path', '[INSTALLDIR];[~]', 'Program')" \
    -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('RemoveEnvironmentStrings', 3300)" \
    -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('WriteEnvironmentStrings', 5200)" \
    -s "Squawkorama $version for 64-bit Windows" "$publisher" "x64;1033" "{$(code package)}"
