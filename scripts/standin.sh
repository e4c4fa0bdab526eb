#!/usr/bin/env bash
# The maker-server stand-in on this machine: nginx serves the demo content
# (firmware, tool packages, pictures, update manifest, videos, manuals) under
# the same paths as the maker's servers, and the telemetry web service
# (spyne) answers at <base>/webserver/restovows.dll/soap/IDmRestovo behind it.
#
#   scripts/standin.sh [start] [--nova-versao]   runs until Ctrl+C or "stop"
#   scripts/standin.sh stop                      stops a running stand-in
#   scripts/standin.sh status
#
# The first line printed is the base URL. Port: RESTOVO_STANDIN_PORT, else
# "standin/port" in the program's settings file, else 8642. Config, logs,
# served files and the telemetry record (telemetria.jsonl, one JSON line per
# call) live in RESTOVO_STANDIN_DIR (default build/standin). With
# RESTOVO_STANDIN_RATE (e.g. 32k) limits each connection's speed, so the
# download screens can be watched. With RESTOVO_HOME set, the demo catalogue is written there when it has none,
# and the program's settings (restovo.ini, or RESTOVO_SETTINGS) point at the
# stand-in. With RESTOVO_STANDIN_WATCH_PID, it also stops when that process
# ends. No root needed.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
dir="${RESTOVO_STANDIN_DIR:-$repo/build/standin}"
bin="${RESTOVO_BUILD_DIR:-$repo/build}"
pids="$dir/standin.pids"
settings="${RESTOVO_SETTINGS:-${RESTOVO_HOME:+$RESTOVO_HOME/restovo.ini}}"

say() { printf '%s\n' "$*"; }
err() { printf 'standin: %s\n' "$*" >&2; }

setting_port() {
  [ -n "$settings" ] && [ -f "$settings" ] || return 0
  /usr/bin/python3 - "$settings" <<'PY'
import configparser, sys
c = configparser.RawConfigParser(strict=False)
c.optionxform = str
try:
    c.read(sys.argv[1], encoding="utf-8")
    print(c.get("standin", "port", fallback=""))
except Exception:
    pass
PY
}

running() {
  local pid
  for pid in $(cat "$pids" 2>/dev/null || true); do kill -0 "$pid" 2>/dev/null && return 0; done
  return 1
}

stop_all() {
  local list pid
  list="$(cat "$pids" 2>/dev/null || true)"
  [ -n "$list" ] || return 0
  for pid in $list; do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 50); do
    local alive=0
    for pid in $list; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ $alive -eq 0 ] && break
    sleep 0.1
  done
  rm -f "$pids"
}

port_taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

point_settings() {
  local base="$1"
  [ -n "$settings" ] || return 0
  mkdir -p "$(dirname "$settings")"
  /usr/bin/python3 - "$settings" "$base" "$port" <<'PY'
import configparser, sys
path, base, port = sys.argv[1], sys.argv[2], sys.argv[3]
c = configparser.RawConfigParser(strict=False)
c.optionxform = str
try:
    c.read(path, encoding="utf-8")
except Exception:
    pass
values = {
    ("servers", "tools"): base,
    ("servers", "altTools"): base + "/rvdesktop/",
    ("servers", "update"): base,
    ("servers", "site"): base,
    ("telemetry", "host"): base,
    ("standin", "port"): port,
}
for (section, key), value in values.items():
    if not c.has_section(section):
        c.add_section(section)
    c.set(section, key, value)
with open(path, "w", encoding="utf-8") as f:
    c.write(f, space_around_delimiters=False)
PY
}

cmd="${1:-start}"
case "$cmd" in
  stop)
    if running; then stop_all; say "stand-in parado"; else rm -f "$pids"; say "stand-in não está em execução"; fi
    exit 0 ;;
  status)
    if running; then say "stand-in em execução: $(cat "$dir/base-url" 2>/dev/null)"; exit 0; fi
    say "stand-in não está em execução"; exit 1 ;;
  start|--nova-versao) ;;
  *) err "uso: scripts/standin.sh [start [--nova-versao] | stop | status]"; exit 2 ;;
esac
newer=""
for a in "$@"; do [ "$a" = "--nova-versao" ] && newer="--nova-versao"; done
[ -n "${RESTOVO_STANDIN_NEW_VERSION:-}" ] && newer="--nova-versao"

port="${RESTOVO_STANDIN_PORT:-$(setting_port)}"
port="${port:-8642}"
if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  err "porta inválida: $port"; exit 2
fi
if running; then
  err "já está em execução em $(cat "$dir/base-url" 2>/dev/null) (scripts/standin.sh stop para parar)"; exit 1
fi
if port_taken "$port"; then
  err "a porta $port já está em uso neste computador; escolha outra com RESTOVO_STANDIN_PORT=<porta> (ou [standin] port=<porta> em restovo.ini)"
  exit 1
fi
nginx_bin="$(command -v nginx || true)"; [ -n "$nginx_bin" ] || nginx_bin=/usr/sbin/nginx
[ -x "$nginx_bin" ] || { err "nginx não encontrado (scripts/install-deps.sh instala)"; exit 1; }
generator="$bin/tools/restovo-demo-catalogue/restovo-demo-catalogue"
[ -x "$generator" ] || { err "ferramentas não compiladas em $bin (scripts/build.sh compila)"; exit 1; }

base="http://127.0.0.1:$port"
say "$base"
mkdir -p "$dir/logs" "$dir/tmp" "$dir/www"
printf '%s\n' "$base" > "$dir/base-url"

# Content for this base (and, with RESTOVO_HOME, the catalogue when missing).
QT_QPA_PLATFORM=offscreen "$generator" ${RESTOVO_HOME:+"$RESTOVO_HOME"} --base "$base" --conteudo "$dir/www" $newer \
  > "$dir/logs/conteudo.log" 2>&1 || { err "falha ao gerar o conteúdo (veja $dir/logs/conteudo.log)"; cat "$dir/logs/conteudo.log" >&2; exit 1; }
[ -n "${RESTOVO_HOME:-}" ] && point_settings "$base"

trap 'stop_all; exit 0' INT TERM
trap 'stop_all' EXIT

# Telemetry: spyne on a free port of its own, behind nginx.
: > "$dir/spyne.port"
/usr/bin/python3 "$repo/tests/support/soap/spyne_telemetry_server.py" "$dir/telemetria.jsonl" > "$dir/spyne.port" 2> "$dir/logs/spyne.log" &
spyne_pid=$!
printf '%s\n' "$spyne_pid" > "$pids"
for _ in $(seq 100); do [ -s "$dir/spyne.port" ] && break; sleep 0.1; done
spyne_port="$(head -n1 "$dir/spyne.port")"
[ -n "$spyne_port" ] || { err "o serviço de telemetria (spyne) não iniciou; veja $dir/logs/spyne.log"; exit 1; }

rate_line=""
rate="${RESTOVO_STANDIN_RATE:-0}"
if [ "$rate" != "0" ]; then
  [[ "$rate" =~ ^[0-9]+[kKmM]?$ ]] || { err "RESTOVO_STANDIN_RATE inválido: $rate (ex.: 32k)"; exit 2; }
  rate_line="limit_rate $rate;"
fi
user_line=""
[ "$(id -u)" -eq 0 ] && user_line="user root;"
cat > "$dir/nginx.conf" <<CONF
# Written by scripts/standin.sh; rewritten at every start.
$user_line
daemon off;
worker_processes 1;
pid $dir/nginx.pid;
error_log $dir/logs/error.log warn;
events { worker_connections 256; }
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  access_log $dir/logs/access.log;
  client_body_temp_path $dir/tmp/body;
  proxy_temp_path $dir/tmp/proxy;
  fastcgi_temp_path $dir/tmp/fastcgi;
  uwsgi_temp_path $dir/tmp/uwsgi;
  scgi_temp_path $dir/tmp/scgi;
  sendfile on;
  server {
    listen 127.0.0.1:$port;
    server_name localhost;
    root $dir/www;
    autoindex on;
    $rate_line
    location /webserver/restovows.dll/soap/ {
      proxy_pass http://127.0.0.1:$spyne_port;
      proxy_set_header Host \$host;
    }
  }
}
CONF
"$nginx_bin" -p "$dir" -c "$dir/nginx.conf" -e "$dir/logs/error.log" &
nginx_pid=$!
printf '%s\n%s\n' "$spyne_pid" "$nginx_pid" > "$pids"
for _ in $(seq 100); do port_taken "$port" && break; kill -0 "$nginx_pid" 2>/dev/null || break; sleep 0.1; done
if ! port_taken "$port"; then
  err "o nginx não iniciou; veja $dir/logs/error.log"; exit 1
fi
say "pronto: arquivos em $dir/www, telemetria em $base/webserver/restovows.dll/soap/IDmRestovo (registro: $dir/telemetria.jsonl)"
[ -n "${RESTOVO_HOME:-}" ] && say "configuração apontada para o stand-in: $settings"
say "Ctrl+C ou scripts/standin.sh stop para parar"
if [ -n "${RESTOVO_STANDIN_WATCH_PID:-}" ]; then
  watched="$RESTOVO_STANDIN_WATCH_PID"
  ( while kill -0 "$watched" 2>/dev/null && kill -0 "$nginx_pid" 2>/dev/null; do sleep 1; done
    kill "$nginx_pid" "$spyne_pid" 2>/dev/null || true ) &
fi
wait "$nginx_pid" || true
