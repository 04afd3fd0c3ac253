#!/usr/bin/env bash
# Installs the amd64 Debian package on Debian 13 (trixie), runs the pipe tests
# against the installed program and removes it again. Run by hand, as root,
# after scripts/release.sh:
#   bash scripts/check-install-on-debian-13.sh [dist/squawkorama_VERSION_amd64.deb]
# The first run spends a few minutes on debootstrap; the root it makes is kept
# as a tarball in /tmp/squawkorama-trixie and unpacked afresh for every run.
# Needs debootstrap, and a Debian mirror in this machine's apt sources.
set -euo pipefail
deb=${1:+$(realpath -- "$1")}
cd "$(dirname "$0")/.."
source scripts/common.sh

if ((EUID != 0)); then
    echo "run as root: debootstrap and chroot need it" >&2
    exit 1
fi
deb=${deb:-$(compgen -G 'dist/squawkorama_*_amd64.deb' || true)}
if [[ ! -f $deb ]]; then
    echo "no amd64 package found; build it with: bash scripts/release.sh" >&2
    exit 1
fi

base=/tmp/squawkorama-trixie
root=$base/root
mirror=$(bash scripts/debian-mirror.sh)

mkdir -p "$base"
if [[ ! -f $base/pristine.tar ]]; then
    step "debootstrap trixie from $mirror (log: $base/debootstrap.log)"
    rm -rf "$root"
    debootstrap --variant=minbase trixie "$root" "$mirror" >"$base/debootstrap.log" 2>&1 || {
        tail -n 20 "$base/debootstrap.log" >&2
        exit 1
    }
    tar -C "$root" -cf "$base/pristine.tar" .
fi

unmount() {
    local dir
    for dir in dev/pts dev sys proc; do
        if mountpoint -q "$root/$dir"; then umount "$root/$dir" || umount -l "$root/$dir"; fi
    done
}
trap unmount EXIT
unmount
rm -rf "$root"
mkdir -p "$root"
tar -C "$root" -xf "$base/pristine.tar"
for dir in proc sys dev dev/pts; do mount --bind "/$dir" "$root/$dir"; done
cp /etc/resolv.conf "$root/etc/resolv.conf"

in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -euo pipefail -c "$1"
}

mkdir "$root/check"
cp "$deb" "$root/check/"
cp -r test/e2e test/golden "$root/check/"

step "the root"
in_root 'grep PRETTY_NAME /etc/os-release; dpkg --print-architecture'
in_root 'apt-get update -qq && apt-get install -y -qq --no-install-recommends python3 >/dev/null'

step "apt install ./${deb##*/}"
in_root "cd /check && apt-get install -y --no-install-recommends ./${deb##*/}"
in_root 'dpkg -s squawkorama | grep -E "^(Status|Version|Depends):"'
in_root "dpkg-query -W ${runtime_libraries[*]}"
in_root 'dpkg -L squawkorama | sort' >"$base/files"

step "the pipe tests against /usr/games/squawkorama"
in_root '/check/e2e/pipes.sh /usr/games/squawkorama 2>&1'

step "dpkg -r squawkorama"
in_root 'dpkg -r squawkorama'
# dpkg forgets the package (it has no conffiles to keep), and every file it
# brought is gone, with every directory that was its own.
# shellcheck disable=SC2016 # expanded in the root, not here
in_root 'status=$(dpkg-query -W -f="\${db:Status-Status}" squawkorama 2>/dev/null || echo unknown)
    echo "dpkg: squawkorama is $status"
    [[ $status == not-installed || $status == unknown ]]'
left=$(while IFS= read -r path; do
    if [[ -e $root$path && ( ! -d $root$path || $path == */squawkorama ) ]]; then echo "$path"; fi
done <"$base/files")
if [[ -n $left ]]; then
    printf 'left behind:\n%s\n' "$left" >&2
    exit 1
fi
echo "dpkg no longer knows squawkorama; none of its $(wc -l <"$base/files") paths is left but shared directories"

step "Debian 13: the package installs, passes the pipe tests and is removed cleanly"
