#!/usr/bin/env bash
# The Debian package from end to end, as root on a Debian 12 machine (CI):
# builds it (scripts/package.sh), runs lintian and the desktop and AppStream
# validators, installs it with apt-get, checks the USB access rule and the
# helpers are in place, starts the installed program from its menu entry's
# Exec line on the stand-in and the device lab until its first screen shows,
# then purges it and compares listings of /usr and /etc from before the
# installation and after the purge: nothing of the package may be left.
#
# RESTOVO_PACKAGE_WALK=tablet-mtk-sucesso also runs that acceptance walk on
# the installed program. RESTOVO_BUILD_LOCK names a file to hold with flock
# while building (machines shared by several builds).
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
[ "$(id -u)" -eq 0 ] || { echo "package-check.sh instala e remove o pacote: rode como root" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive
scripts/install-deps.sh
locked() { if [ -n "${RESTOVO_BUILD_LOCK:-}" ]; then flock "$RESTOVO_BUILD_LOCK" "$@"; else "$@"; fi; }
step() { printf '\n== %s\n' "$*"; }

step "Build-Depends = as dependências de build de scripts/install-deps.sh"
# build-essential is implied by every Debian build and never listed.
wanted="$(scripts/install-deps.sh --build-packages | tr ' ' '\n' | grep -vx build-essential | sort)"
listed="$(sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control | sed '$d' | sed 's/^Build-Depends://' |
  tr ',' '\n' | sed 's/(.*)//; s/[[:space:]]//g' | grep -v '^$' | grep -vx debhelper-compat | sort)"
if [ "$wanted" != "$listed" ]; then
  diff <(echo "$wanted") <(echo "$listed") || true
  echo "debian/control Build-Depends difere de scripts/install-deps.sh" >&2
  exit 1
fi

step "pacote"
# The stand-in and the lab the installed program runs on come from the build.
locked scripts/build.sh
start=$(date +%s)
deb="$(locked scripts/package.sh | tail -n1)"
printf 'pacote %s em %d s\n' "$deb" "$(( $(date +%s) - start ))"
out="$(dirname "$deb")"
dpkg -c "$deb" | tee "$out/conteudo.txt"

step "lintian"
lintian --fail-on error,warning --display-info --info "$deb"

step "menu e AppStream"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
desktop-file-validate "$tree"/usr/share/applications/*.desktop
appstreamcli validate --pedantic --no-net "$tree"/usr/share/metainfo/*.metainfo.xml

step "instalação"
# The dependencies first, so the listing before holds them and the one after
# the purge can be compared with it.
apt-get satisfy -y --no-install-recommends "$(dpkg-deb -f "$deb" Depends)" > /dev/null
apt-get satisfy -y --no-install-recommends "$(dpkg-deb -f "$deb" Recommends)" > /dev/null
listing() { find /usr /etc -xdev -printf '%p\n' 2> /dev/null | LC_ALL=C sort; }
listing > "$out/antes.txt"
apt-get install -y "$deb"
dpkg -L restovo | LC_ALL=C sort > "$out/instalados.txt"

step "no lugar"
rule=/usr/lib/udev/rules.d/70-restovo-usb.rules
test -f "$rule"
grep -q 'TAG+="uaccess"' "$rule"
if grep -Eq '^[^#]*(GROUP=|MODE=)' "$rule"; then echo "$rule não pode dar grupo nem modo" >&2; exit 1; fi
for f in /usr/bin/restovo /usr/libexec/restovo/diskpart /usr/libexec/restovo/updater; do
  test -x "$f" || { echo "falta $f" >&2; exit 1; }
done
for f in /usr/libexec/restovo/diskpart /usr/libexec/restovo/updater; do
  if command -v "$(basename "$f")" > /dev/null 2>&1 && [ "$(command -v "$(basename "$f")")" = "$f" ]; then
    echo "$f não deveria estar no PATH" >&2; exit 1
  fi
done
echo "regra USB e programas auxiliares no lugar"

step "o programa instalado, pelo menu, até a primeira tela"
desktop="$(ls /usr/share/applications/br.com.belmora.restovo.desktop)"
exec_line="$(sed -n 's/^Exec=//p' "$desktop" | head -n1)"
program="$(command -v "${exec_line%% *}")"
printf 'Exec=%s -> %s\n' "$exec_line" "$program"
(
  export RESTOVO_BIN="$program" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
  unset QT_QPA_PLATFORM
  timeout --kill-after=30 300 xvfb-run -a -s "-screen 0 1920x1080x24" \
    dbus-run-session -- /usr/bin/python3 scripts/package-first-screen.py "$out/primeira-tela.png"
)
if [ -n "${RESTOVO_PACKAGE_WALK:-}" ]; then
  # shellcheck disable=SC2086
  RESTOVO_BIN="$program" scripts/acceptance.sh $RESTOVO_PACKAGE_WALK
fi

step "remoção"
apt-get purge -y restovo
listing > "$out/depois.txt"
left=0
while IFS= read -r p; do
  if grep -qxF "$p" "$out/depois.txt"; then
    case "$p" in /usr | /usr/* | /etc | /etc/*) ;; *) continue ;; esac
    # folders the package shares with others stay while they hold something
    if [ -d "$p" ] && grep -qxF "$p" "$out/antes.txt"; then continue; fi
    echo "ficou: $p" >&2
    left=1
  fi
done < "$out/instalados.txt"
# Anything new in /usr or /etc that no installed package owns was left by ours.
while IFS= read -r p; do
  if ! dpkg -S "$p" > /dev/null 2>&1; then
    echo "ficou (novo, sem dono): $p" >&2
    left=1
  else
    echo "novo mas de outro pacote: $p ($(dpkg -S "$p" 2> /dev/null | head -n1 | cut -d: -f1))"
  fi
done < <(LC_ALL=C comm -13 "$out/antes.txt" "$out/depois.txt")
[ $left -eq 0 ] || exit 1
echo "nada do pacote ficou em /usr nem em /etc"
