#!/usr/bin/env bash
# Benchmarks, never part of the test suite. On 127.0.0.1 against nginx with a
# per-connection rate limit (so that segments matter), side by side:
#   - download of a 1 GiB file: restovo-diag download vs aria2c -x10 -s10 vs curl
#     (throughput and peak memory);
#   - segmented download at 2 MiB/s per connection, and with connections at
#     uneven speeds, 1 or 10 MiB/s, both kinds: by connection (odd or even
#     connection number) and by where the range starts; vs aria2c -x10 and
#     vs the ideal time (bytes / the links' total rate, 5 x 1 + 5 x 10 MiB/s);
#   - the simple downloader (restovo-diag fetch) vs curl, unthrottled and at
#     20 MiB/s (throughput and peak memory);
#   - MD5 of that file: restovo-diag md5 vs md5sum;
#   - unpacking a ZIP of many small files and a ZIP of a few large ones:
#     restovo-diag unpack vs bsdtar; peak memory unpacking MANY_FILES small
#     files against the same for FILES;
#   - start-up of a console tool: restovo-diag version vs curl --version
#     (time and peak memory).
# Prints the figures, the ratios and a summary table against the goals.
#
#   bench/run.sh   (BUILD_DIR=build, SIZE_MB=1024, RATE=40m, FILES=300, MANY_FILES=30000, SLOW_MB=256,
#                   SLOW_RATE=20m, BIG_MB=512, SEG_MB=256)
set -euo pipefail
cd "$(dirname "$0")/.."
bench/install-deps.sh >/dev/null
BUILD_DIR=${BUILD_DIR:-build}
SIZE_MB=${SIZE_MB:-1024}
RATE=${RATE:-40m}
FILES=${FILES:-300}
MANY_FILES=${MANY_FILES:-30000}
SLOW_MB=${SLOW_MB:-256}
SLOW_RATE=${SLOW_RATE:-20m}
BIG_MB=${BIG_MB:-512}
SEG_MB=${SEG_MB:-256}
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
head -c $((SLOW_MB * 1024 * 1024)) "$WORK/www/fw.bin" > "$WORK/www/slow.bin"
head -c $((SEG_MB * 1024 * 1024)) "$WORK/www/fw.bin" > "$WORK/www/seg.bin"

cat > "$WORK/nginx/nginx.conf" <<CONF
daemon off;
worker_processes 1;
user $(id -un);
error_log $WORK/nginx/error.log warn;
pid $WORK/nginx/nginx.pid;
events { worker_connections 256; }
http {
  access_log off;
  map \$http_range \$uneven_rate { "~^bytes=[0-4]" 1m; default 10m; }
  map \$connection \$connection_rate { "~[13579]\$" 1m; default 10m; }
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
    location /free/ { alias $WORK/www/; limit_rate 0; }
    location /slow/ { alias $WORK/www/; limit_rate $SLOW_RATE; }
    location /even2m/ { alias $WORK/www/; limit_rate 2m; }
    location /uneven/ { alias $WORK/www/; limit_rate \$uneven_rate; }
    location /unevenconn/ { alias $WORK/www/; limit_rate \$connection_rate; }
  }
}
CONF
nginx -c "$WORK/nginx/nginx.conf" -e "$WORK/nginx/error.log" &
NGINX_PID=$!
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$PORT/" && break; sleep 0.1; done
URL="http://127.0.0.1:$PORT/fw.bin"

# run NAME command...: wall seconds and peak RSS (KiB) into globals
# The wall time from the shell's clock (microseconds): time's own is in
# hundredths, too coarse for a run of a few tens of milliseconds.
run() {
  local name=$1 t0 t1; shift
  t0=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$WORK/time.txt" "$@" >/dev/null 2>"$WORK/$name.err" || {
    echo "$name falhou:"; tail -5 "$WORK/$name.err"; exit 1; }
  t1=$EPOCHREALTIME
  SECS=$(echo "scale=3; ($t1 - $t0) / 1" | bc)
  read -r RSS < "$WORK/time.txt"
}
mib_s() { echo "scale=1; ${2:-$SIZE_MB} / $1" | bc; }
SUMMARY=""
row() { SUMMARY+=$(printf '  %-44s %8s   %s' "$1" "$2" "$3")$'\n'; }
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
row "download segmentado: vazão / aria2c -x10" "$(ratio "$ARIA_S" "$OURS_S")" "meta >= 1.0"
rm -f "$WORK/out/aria2.bin" "$WORK/out/curl.bin"

# segmented NAME LOCATION GOAL [IDEAL_MIB_S]: restovo-diag download vs aria2c -x10 on seg.bin
# (throughput ratio goal GOAL), and vs the ideal time at the links' total rate
segmented() {
  local name=$1 loc=$2 goal=$3 ideal_rate=${4:-} ref
  ref=$(md5sum < "$WORK/www/seg.bin" | cut -d' ' -f1)
  rm -f "$WORK/out/seg.bin" "$WORK/home/DownlodSettings.ini"
  run "seg$loc" env RESTOVO_HOME="$WORK/home" "$DIAG" download "http://127.0.0.1:$PORT/$loc/seg.bin" "$WORK/out/seg.bin"
  local ours=$SECS
  [ "$(md5sum < "$WORK/out/seg.bin" | cut -d' ' -f1)" = "$ref" ] || { echo "arquivo errado: $name"; exit 1; }
  rm -f "$WORK/out/seg.bin"
  run "aria$loc" aria2c -x10 -s10 --allow-overwrite=true --auto-file-renaming=false --console-log-level=warn \
    --summary-interval=0 -d "$WORK/out" -o aria-seg.bin "http://127.0.0.1:$PORT/$loc/seg.bin"
  local aria=$SECS
  rm -f "$WORK/out/aria-seg.bin"
  printf '  %-22s %8s s %9s MiB/s\n' "restovo-diag download" "$ours" "$(mib_s "$ours" "$SEG_MB")"
  printf '  %-22s %8s s %9s MiB/s\n' "aria2c -x10 -s10" "$aria" "$(mib_s "$aria" "$SEG_MB")"
  row "segmentado, $name: vazão / aria2c -x10" "$(ratio "$aria" "$ours")" "meta >= $goal"
  if [ -n "$ideal_rate" ]; then
    local ideal
    ideal=$(echo "scale=2; $SEG_MB / $ideal_rate" | bc)
    echo "  ideal ($ideal_rate MiB/s no total): $ideal s"
    row "segmentado, $name: tempo / ideal" "$(ratio "$ours" "$ideal")" "meta <= 1.3"
  fi
}
echo "download segmentado de ${SEG_MB} MiB a 2 MiB/s por conexão"
segmented "2 MiB/s por conexão" even2m 1.0
echo "download segmentado de ${SEG_MB} MiB, conexões a 1 ou 10 MiB/s conforme a conexão"
segmented "desigual por conexão" unevenconn 1.5 55
echo "download segmentado de ${SEG_MB} MiB, 1 ou 10 MiB/s conforme o início do intervalo"
segmented "desigual pelo início" uneven 1.5 55

echo "download simples (restovo-diag fetch) de ${SIZE_MB} MiB sem limite"
run fetch "$DIAG" fetch "http://127.0.0.1:$PORT/free/fw.bin" "$WORK/out/fetch.bin"
F_S=$SECS; F_RSS=$RSS; check "$WORK/out/fetch.bin"; rm -f "$WORK/out/fetch.bin"
run curlfree curl -s -o "$WORK/out/curl.bin" "http://127.0.0.1:$PORT/free/fw.bin"
C_S=$SECS; C_RSS=$RSS; check "$WORK/out/curl.bin"; rm -f "$WORK/out/curl.bin"
printf '  %-22s %8s s %9s MiB/s %8s MiB pico\n' "restovo-diag fetch" "$F_S" "$(mib_s "$F_S")" "$((F_RSS / 1024))"
printf '  %-22s %8s s %9s MiB/s %8s MiB pico\n' "curl" "$C_S" "$(mib_s "$C_S")" "$((C_RSS / 1024))"
row "fetch sem limite: vazão / curl" "$(ratio "$C_S" "$F_S")" "meta >= 0.9"
row "fetch sem limite: pico de memória (MiB)" "$((F_RSS / 1024))" "meta < 64"

echo "download simples de ${SLOW_MB} MiB a $SLOW_RATE"
REF_FULL=$REF_MD5
REF_MD5=$(md5sum < "$WORK/www/slow.bin" | cut -d' ' -f1)
run fetchslow "$DIAG" fetch "http://127.0.0.1:$PORT/slow/slow.bin" "$WORK/out/fetch.bin"
FS_S=$SECS; FS_RSS=$RSS; check "$WORK/out/fetch.bin"; rm -f "$WORK/out/fetch.bin"
run curlslow curl -s -o "$WORK/out/curl.bin" "http://127.0.0.1:$PORT/slow/slow.bin"
CS_S=$SECS; check "$WORK/out/curl.bin"; rm -f "$WORK/out/curl.bin"
REF_MD5=$REF_FULL
printf '  %-22s %8s s %9s MiB/s %8s MiB pico\n' "restovo-diag fetch" "$FS_S" "$(mib_s "$FS_S" "$SLOW_MB")" "$((FS_RSS / 1024))"
printf '  %-22s %8s s %9s MiB/s\n' "curl" "$CS_S" "$(mib_s "$CS_S" "$SLOW_MB")"
row "fetch a $SLOW_RATE: vazão / curl" "$(ratio "$CS_S" "$FS_S")" "meta >= 0.9"

echo "MD5 de ${SIZE_MB} MiB (arquivo já em cache)"
cat "$WORK/out/ours.bin" > /dev/null
run md5ours "$DIAG" md5 "$WORK/out/ours.bin"
MD5_OURS=$SECS
cat "$WORK/out/ours.bin" > /dev/null
run md5sum md5sum "$WORK/out/ours.bin"
MD5_SUM=$SECS
printf '  %-22s %8s s\n  %-22s %8s s\n' "restovo-diag md5" "$MD5_OURS" "md5sum" "$MD5_SUM"
echo "  tempo restovo/md5sum: $(ratio "$MD5_OURS" "$MD5_SUM")"

row "MD5: tempo / md5sum" "$(ratio "$MD5_OURS" "$MD5_SUM")" ""

# unpack NAME PACKAGE FILES: restovo-diag unpack vs bsdtar, best of five each
unpack() {
  local name=$1 pkg=$2 files=$3 goal=$4 best_ours="" best_bsd=""
  cat "$pkg" > /dev/null
  for _ in 1 2 3 4 5; do
    rm -rf "$WORK/u1" "$WORK/u2"; mkdir -p "$WORK/u2"
    run "unpack$name" "$DIAG" unpack "$pkg" "$WORK/u1" --quiet
    UNPACK_RSS=$RSS
    [ -z "$best_ours" ] || [ "$(echo "$SECS < $best_ours" | bc)" = 1 ] && best_ours=$SECS
    run "bsdtar$name" bsdtar -xf "$pkg" -C "$WORK/u2"
    [ -z "$best_bsd" ] || [ "$(echo "$SECS < $best_bsd" | bc)" = 1 ] && best_bsd=$SECS
  done
  [ "$(find "$WORK/u1" -type f | wc -l)" = "$files" ] || { echo "descompactação incompleta"; exit 1; }
  printf '  %-22s %8s s\n  %-22s %8s s\n' "restovo-diag unpack" "$best_ours" "bsdtar -x" "$best_bsd"
  echo "  tempo restovo/bsdtar: $(ratio "$best_ours" "$best_bsd")"
  row "descompactar $name: tempo / bsdtar" "$(ratio "$best_ours" "$best_bsd")" "meta <= $goal"
  rm -rf "$WORK/u1" "$WORK/u2"
}

echo "descompactação de um pacote ZIP com $FILES arquivos pequenos"
mkdir -p "$WORK/pkg/firmware"
for i in $(seq "$FILES"); do
  head -c $(( (i % 7 + 1) * 24 * 1024 )) "$WORK/www/fw.bin" | tail -c $(( (i % 5 + 1) * 16 * 1024 )) \
    > "$WORK/pkg/firmware/part_$i.bin"
done
(cd "$WORK/pkg" && bsdtar -a -cf "$WORK/pkg.zip" firmware)
rm -rf "$WORK/pkg" "$WORK/out/ours.bin"
unpack "ZIP, $FILES arquivos pequenos" "$WORK/pkg.zip" "$FILES" 1.15

echo "descompactação de um pacote ZIP com 4 arquivos grandes"
mkdir -p "$WORK/big/firmware"
for i in 1 2 3 4; do
  # half random, half zeros: something to inflate
  { head -c $((BIG_MB * 1024 * 1024 / 8)) "$WORK/www/fw.bin"; head -c $((BIG_MB * 1024 * 1024 / 8)) /dev/zero; } \
    > "$WORK/big/firmware/system_$i.img"
done
(cd "$WORK/big" && bsdtar -a -cf "$WORK/big.zip" firmware)
rm -rf "$WORK/big"
unpack "ZIP, 4 arquivos grandes" "$WORK/big.zip" 4 1.02
rm -f "$WORK/big.zip"

# Peak memory must not grow with the number of files: the same 8 KiB files,
# FILES of them and then MANY_FILES.
unpack_rss() {
  local count=$1
  rm -rf "$WORK/many" "$WORK/many.zip" "$WORK/u1"
  mkdir -p "$WORK/many/firmware"
  head -c $((count * 8192)) /dev/urandom | split -b 8192 -a 6 -d - "$WORK/many/firmware/part_"
  (cd "$WORK/many" && bsdtar -a -cf "$WORK/many.zip" firmware)
  rm -rf "$WORK/many"
  run "unpackrss$count" "$DIAG" unpack "$WORK/many.zip" "$WORK/u1" --quiet
  [ "$(find "$WORK/u1" -type f | wc -l)" = "$count" ] || { echo "descompactação incompleta"; exit 1; }
  rm -rf "$WORK/u1" "$WORK/many.zip"
}
echo "pico de memória ao descompactar $FILES e $MANY_FILES arquivos de 8 KiB"
unpack_rss "$FILES"
FEW_RSS=$RSS
unpack_rss "$MANY_FILES"
MANY_RSS=$RSS
printf '  %-22s %8s KiB\n  %-22s %8s KiB\n' "$FILES arquivos" "$FEW_RSS" "$MANY_FILES arquivos" "$MANY_RSS"
row "descompactar $MANY_FILES arquivos: pico - pico com $FILES (MiB)" \
  "$(echo "scale=1; ($MANY_RSS - $FEW_RSS) / 1024" | bc)" "meta <= 2"

# Start-up of a console tool: REPS runs each in turn, total wall time.
echo "início de uma ferramenta de console: restovo-diag version vs curl --version"
REPS=${REPS:-40}
ours_total=0
curl_total=0
for _ in $(seq "$REPS"); do
  t0=$EPOCHREALTIME; "$DIAG" version >/dev/null; t1=$EPOCHREALTIME
  curl --version >/dev/null; t2=$EPOCHREALTIME
  ours_total=$(echo "$ours_total + $t1 - $t0" | bc)
  curl_total=$(echo "$curl_total + $t2 - $t1" | bc)
done
run diagversion "$DIAG" version
VERSION_RSS=$RSS
run curlversion curl --version
CURLV_RSS=$RSS
printf '  %-22s %8s ms %8s MiB pico\n' "restovo-diag version" "$(echo "scale=1; 1000 * $ours_total / $REPS" | bc)" \
  "$(echo "scale=1; $VERSION_RSS / 1024" | bc)"
printf '  %-22s %8s ms %8s MiB pico\n' "curl --version" "$(echo "scale=1; 1000 * $curl_total / $REPS" | bc)" \
  "$(echo "scale=1; $CURLV_RSS / 1024" | bc)"
row "restovo-diag version: tempo / curl --version" "$(ratio "$ours_total" "$curl_total")" "meta <= 1.5"
row "restovo-diag version: pico de memória (MiB)" "$(echo "scale=1; $VERSION_RSS / 1024" | bc)" "meta <= 14"

echo
echo "resumo (build $BUILD_TYPE)"
printf '%s' "$SUMMARY"
