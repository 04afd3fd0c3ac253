#!/usr/bin/env bash
# Prints the Debian mirror in this machine's apt sources, for debootstrap.
set -euo pipefail
mirror=$(grep -hE '^(URIs:|deb )' /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
    /etc/apt/sources.list.d/*.list 2>/dev/null |
    grep -oE 'https?://[^ ]+/debian/?( |$)' | head -n 1 | tr -d ' ' || true)
if [[ -z $mirror ]]; then
    echo "no Debian mirror found in this machine's apt sources" >&2
    exit 1
fi
echo "$mirror"
