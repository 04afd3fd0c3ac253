#!/usr/bin/env bash
# The web release file as HOSTING says to host it: unpacked into an empty
# folder and served by python3 -m http.server, by web/server/serve.mjs, and by
# Debian's nginx and Apache with the settings it ships; each way the parrot
# runs in headless Chromium (web/test/hosting/hosted.mjs).
#
#     bash web/test/hosting/hosting.sh dist/squawkorama-<version>-web.tar.gz
#
# Needs python3, nginx, libnginx-mod-http-brotli-static, apache2, chromium
# and `npm ci`.
set -euo pipefail
tarball=$(realpath "$1")
cd "$(dirname "$0")/../../.."

root=$(mktemp -d)
servers=()
stop() {
    local pid
    for pid in "${servers[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$root"
}
trap stop EXIT

tar -C "$root" -xzf "$tarball"
unpacked=("$root"/squawkorama-*-web)
release=${unpacked[0]}
site=$release/site
# Apache's workers run as www-data.
chmod 755 "$root"

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

port=$(free_port)
(cd "$site" && exec python3 -m http.server --bind 127.0.0.1 "$port" >/dev/null 2>&1) &
servers+=($!)
node web/test/hosting/hosted.mjs "http://127.0.0.1:$port/"

port=$(free_port)
node web/server/serve.mjs "$site" "$port" >/dev/null &
servers+=($!)
node web/test/hosting/hosted.mjs "http://127.0.0.1:$port/" strict

# nginx with the shipped site, on a port of localhost, as a program of this
# script rather than the system's service.
port=$(free_port)
mkdir "$root/nginx"
cp /etc/nginx/mime.types "$root/nginx/"
sed -e "s|/var/www/squawkorama|$site|" -e "s|listen 80;|listen 127.0.0.1:$port;|" -e '/listen \[::\]:80;/d' \
    "$release/nginx.conf" >"$root/nginx/site.conf"
cat >"$root/nginx/nginx.conf" <<NGINX
include /etc/nginx/modules-enabled/*.conf;
pid $root/nginx/nginx.pid;
error_log stderr;
events {}
http {
    access_log off;
    client_body_temp_path $root/nginx;
    include site.conf;
}
NGINX
nginx -t -q -c "$root/nginx/nginx.conf"
nginx -c "$root/nginx/nginx.conf" -g 'daemon off;' &
servers+=($!)
node web/test/hosting/hosted.mjs "http://127.0.0.1:$port/" strict

# Apache likewise, with the modules the shipped site needs.
port=$(free_port)
mkdir "$root/apache"
sed -e "s|/var/www/squawkorama|$site|g" -e "s|<VirtualHost \*:80>|<VirtualHost *:$port>|" \
    "$release/apache.conf" >"$root/apache/site.conf"
{
    for module in mpm_event authz_core mime dir alias rewrite headers; do
        echo "LoadModule ${module}_module /usr/lib/apache2/modules/mod_$module.so"
    done
    cat <<APACHE
ServerName localhost
Listen 127.0.0.1:$port
User www-data
Group www-data
PidFile $root/apache/apache.pid
DefaultRuntimeDir $root/apache
ErrorLog /dev/stderr
TypesConfig /etc/mime.types
Include $root/apache/site.conf
APACHE
} >"$root/apache/apache2.conf"
apache2 -t -f "$root/apache/apache2.conf"
apache2 -f "$root/apache/apache2.conf" -DFOREGROUND &
servers+=($!)
node web/test/hosting/hosted.mjs "http://127.0.0.1:$port/" strict
