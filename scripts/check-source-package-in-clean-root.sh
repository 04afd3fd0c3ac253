#!/usr/bin/env bash
# Builds the source package from dist/ in a clean Debian root with sbuild and
# runs its autopkgtest against the packages built there, as root:
#   bash scripts/check-source-package-in-clean-root.sh [SUITE]
# SUITE is bookworm (Debian 12, the default) or another of Debian's suites.
# The root holds build-essential alone; sbuild adds what the Build-Depends
# name, so the build proves them complete. The first run makes the root with
# sbuild-createchroot (debootstrap) from this machine's Debian mirror and keeps
# it in /var/cache/squawkorama; schroot lays a throwaway overlay on it for
# every build and every test, so the root stays as made.
# Needs sbuild, schroot, debootstrap and autopkgtest.
set -euo pipefail
suite=${1:-bookworm}
cd "$(dirname "$0")/.."
source scripts/common.sh

if ((EUID != 0)); then
    echo "run as root: debootstrap and schroot need it" >&2
    exit 1
fi
dsc=$(compgen -G 'dist/squawkorama_*.dsc' || true)
if [[ ! -f $dsc ]]; then
    echo "no source package found; build it with: bash scripts/release.sh" >&2
    exit 1
fi
version=$(sed -n 's/^Version: //p' "$dsc")

chroot=squawkorama-$suite-amd64
root=/var/cache/squawkorama/$suite-amd64

if [[ ! -d $root ]]; then
    mirror=$(bash scripts/debian-mirror.sh)
    step "a clean $suite root from $mirror, in $root"
    mkdir -p "${root%/*}"
    sbuild-createchroot --chroot-prefix="squawkorama-$suite" "$suite" "$root" "$mirror" >"$root.log" 2>&1 || {
        tail -n 20 "$root.log" >&2
        rm -rf "$root"
        exit 1
    }
    # Its own entry for the root keeps what a session changes: ours throws it away.
    rm -f "/etc/schroot/chroot.d/$chroot-sbuild-"??????
fi
cat >"/etc/schroot/chroot.d/$chroot" <<CONF
[$chroot]
description=Debian $suite with build-essential, each session thrown away
type=directory
directory=$root
union-type=overlay
groups=root,sbuild
root-groups=root,sbuild
profile=sbuild
CONF

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$dsc" "dist/squawkorama_$version.tar.xz" "$work/"

step "sbuild: squawkorama $version in the clean $suite root (log: $work/*.build)"
(cd "$work" && time sbuild --chroot="$chroot" --dist="$suite" --arch=amd64 --no-apt-upgrade \
    --no-apt-distupgrade --no-run-lintian --no-run-piuparts --no-run-autopkgtest \
    "squawkorama_$version.dsc" >/dev/null) || {
    tail -n 60 "$work"/*.build >&2
    exit 1
}
grep -E '^(Status|Build-Space|Build-Time):' "$work/squawkorama_${version}_amd64.build"

step "autopkgtest: debian/tests against the packages built there, installed in a throwaway $suite session"
time autopkgtest "$work/squawkorama_$version.dsc" "$work/squawkorama_${version}_amd64.deb" \
    -- schroot "$chroot"
