#!/usr/bin/env bash
# Benchmarks, never part of the test suite. On 127.0.0.1 against nginx with a
# per-connection rate limit (so that segments matter), side by side:
#   - download of a 1 GiB file: restovo-diag download vs aria2c -x10 -s10 vs curl
#     (throughput and peak memory);
#   - MD5 of that file: restovo-diag md5 vs md5sum;
#   - unpacking a package of many files: restovo-diag unpack vs bsdtar.
# Prints the figures and the ratios.
#
#   bench/run.sh                 (BUILD_DIR=build, SIZE_MB=1024, RATE=40m, FILES=3000)
set -euo pipefail
cd "$(dirname "$0")/.."
bench/install-deps.sh >/dev/null
BUILD_DIR=${BUILD_DIR:-build}
SIZE_MB=${SIZE_MB:-1024}
RATE=${RATE:-40m}
FILES=${FILES:-3000}
PORT=${PORT:-18089}
DIAG="$BUILD_DIR/tools/restovo-diag/restovo-diag"
if [ ! -x "$DIAG" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD_DIR" --target restovo-diag -j2 >/dev/null
fi
BUILD_TYPE=$(grep -s '^CMAKE_BUILD_TYPE' "$BUILD_DIR/CMakeCache.txt" | cut -d= -f2)

WORK=$(mktemp -d /tmp/restovo-bench.XXXXXX)
NGINX_PID=""
cleanup() {
  [ -n "$NGINX_PID" ] && kill "$NGINX_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

echo "preparando ${SIZE_MB} MiB em $WORK ..."
mkdir -p "$WORK/www" "$WORK/nginx" "$WORK/out" "$WORK/home"
head -c $((SIZE_MB * 1024 * 1024)) /dev/urandom > "$WORK/www/fw.bin"

cat > "$WORK/nginx/nginx.conf" <<CONF
daemon off;
worker_processes 1;
user $(id -un);
error_log $WORK/nginx/error.log warn;
pid $WORK/nginx/nginx.pid;
events { worker_connections 256; }
http {
  access_log off;
  sendfile on;
  client_body_temp_path $WORK/nginx;
  proxy_temp_path $WORK/nginx;
  fastcgi_temp_path $WORK/nginx;
  uwsgi_temp_path $WORK/nginx;
  scgi_temp_path $WORK/nginx;
  server {
    listen 127.0.0.1:$PORT;
    root $WORK/www;
    limit_rate $RATE;
  }
}
CONF
nginx -c "$WORK/nginx/nginx.conf" -e "$WORK/nginx/error.log" &
NGINX_PID=$!
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$PORT/" && break; sleep 0.1; done
URL="http://127.0.0.1:$PORT/fw.bin"

# run NAME command...: wall seconds and peak RSS (KiB) into globals
run() {
  local name=$1; shift
  /usr/bin/time -f "%e %M" -o "$WORK/time.txt" "$@" >/dev/null 2>"$WORK/$name.err" || {
    echo "$name falhou:"; tail -5 "$WORK/$name.err"; exit 1; }
  read -r SECS RSS < "$WORK/time.txt"
}
mib_s() { echo "scale=1; $SIZE_MB / $1" | bc; }
ratio() { echo "scale=2; $1 / $2" | bc; }
check() { [ "$(md5sum < "$1" | cut -d' ' -f1)" = "$REF_MD5" ] || { echo "arquivo errado: $1"; exit 1; }; }
REF_MD5=$(md5sum < "$WORK/www/fw.bin" | cut -d' ' -f1)

echo "download de ${SIZE_MB} MiB, nginx limit_rate $RATE por conexão (build $BUILD_TYPE)"
rm -f "$WORK/out/ours.bin"
run ours env RESTOVO_HOME="$WORK/home" "$DIAG" download "$URL" "$WORK/out/ours.bin"
OURS_S=$SECS; OURS_RSS=$RSS; check "$WORK/out/ours.bin"
run aria2 aria2c -x10 -s10 --allow-overwrite=true --auto-file-renaming=false --console-log-level=warn \
  --summary-interval=0 -d "$WORK/out" -o aria2.bin "$URL"
ARIA_S=$SECS; ARIA_RSS=$RSS; check "$WORK/out/aria2.bin"
run curl curl -s -o "$WORK/out/curl.bin" "$URL"
CURL_S=$SECS; CURL_RSS=$RSS; check "$WORK/out/curl.bin"
printf '  %-22s %8s s %9s MiB/s %8s MiB pico\n' "restovo-diag download" "$OURS_S" "$(mib_s "$OURS_S")" "$((OURS_RSS / 1024))"
printf '  %-22s %8s s %9s MiB/s %8s MiB pico\n' "aria2c -x10 -s10" "$ARIA_S" "$(mib_s "$ARIA_S")" "$((ARIA_RSS / 1024))"
printf '  %-22s %8s s %9s MiB/s %8s MiB pico\n' "curl" "$CURL_S" "$(mib_s "$CURL_S")" "$((CURL_RSS / 1024))"
echo "  vazão restovo/aria2c: $(ratio "$ARIA_S" "$OURS_S")   restovo/curl: $(ratio "$CURL_S" "$OURS_S")"
rm -f "$WORK/out/aria2.bin" "$WORK/out/curl.bin"

echo "MD5 de ${SIZE_MB} MiB (arquivo já em cache)"
cat "$WORK/out/ours.bin" > /dev/null
run md5ours "$DIAG" md5 "$WORK/out/ours.bin"
MD5_OURS=$SECS
cat "$WORK/out/ours.bin" > /dev/null
run md5sum md5sum "$WORK/out/ours.bin"
MD5_SUM=$SECS
printf '  %-22s %8s s\n  %-22s %8s s\n' "restovo-diag md5" "$MD5_OURS" "md5sum" "$MD5_SUM"
echo "  tempo restovo/md5sum: $(ratio "$MD5_OURS" "$MD5_SUM")"

echo "descompactação de um pacote ZIP com $FILES arquivos"
mkdir -p "$WORK/pkg/firmware"
for i in $(seq "$FILES"); do
  head -c $(( (i % 7 + 1) * 24 * 1024 )) "$WORK/www/fw.bin" | tail -c $(( (i % 5 + 1) * 16 * 1024 )) \
    > "$WORK/pkg/firmware/part_$i.bin"
done
(cd "$WORK/pkg" && bsdtar -a -cf "$WORK/pkg.zip" firmware)
rm -rf "$WORK/pkg" "$WORK/out/ours.bin"
cat "$WORK/pkg.zip" > /dev/null
run unpackours "$DIAG" unpack "$WORK/pkg.zip" "$WORK/u1" --quiet
UNP_OURS=$SECS
run bsdtar bsdtar -xf "$WORK/pkg.zip" -C "$WORK/out"
UNP_BSD=$SECS
[ "$(find "$WORK/u1" -type f | wc -l)" = "$FILES" ] || { echo "descompactação incompleta"; exit 1; }
printf '  %-22s %8s s\n  %-22s %8s s\n' "restovo-diag unpack" "$UNP_OURS" "bsdtar -x" "$UNP_BSD"
echo "  tempo restovo/bsdtar: $(ratio "$UNP_OURS" "$UNP_BSD")"
