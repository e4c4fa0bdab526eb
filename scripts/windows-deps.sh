#!/usr/bin/env bash
# Cross-builds the libraries a Windows build of Restovo links against (Qt base,
# Qt SVG, zlib, SQLite, libarchive, curl) from Debian's own sources, for
# x86_64-w64-mingw32, into a cache that later runs reuse:
#   ~/.cache/restovo-windows/prefix   the installed libraries (CMake/pkg-config)
#   ~/.cache/restovo-windows/src      the Debian source packages, unpacked
#   ~/.cache/restovo-windows/build    build trees
#   ~/.cache/restovo-windows/logs     one log per library
#   ~/.cache/restovo-windows/stamps   <library>.done once installed; complete
#                                     once every library is
# Usage:
#   scripts/windows-deps.sh                 everything not installed yet
#   scripts/windows-deps.sh zlib sqlite3    only these (in the given order)
#   scripts/windows-deps.sh --packages      the Debian packages it needs
# RESTOVO_WINDOWS_CACHE moves the cache; RESTOVO_JOBS sets the parallel jobs
# (2). The builds run at the lowest priority: Qt alone takes about an hour on
# two cores, and the machine is shared. A first run needs root for apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
REPO="$PWD"

# The cross compiler, wine to run the results, dpkg-dev for apt-get source, tcl
# for SQLite's generated sources, ImageMagick and xdotool for screenshots of
# the wine run.
PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev mingw-w64-tools
  wine wine64 xvfb xauth imagemagick xdotool
  dpkg-dev tcl cmake ninja-build pkg-config perl
  qt6-base-dev-tools qt6-base-dev
)
if [ "${1:-}" = "--packages" ]; then
  echo "${PACKAGES[*]}"
  exit 0
fi

# Same version as the host Qt tools (moc, rcc, uic), which the cross build uses.
QT_VERSION=6.4.2
declare -A UPSTREAM=(
  [zlib]=1.2.13 [sqlite3]=3.40.1 [qt6-base]=$QT_VERSION [qt6-svg]=$QT_VERSION
  [libarchive]=3.6.2 [curl]=7.88.1
)
ORDER=(zlib sqlite3 qt6-base qt6-svg libarchive curl)
# Built when its source can be fetched; without it the program draws
# pictures rendered at build time (see src/widgets/VectorPicture.h).
OPTIONAL=(qt6-svg)

CACHE="${RESTOVO_WINDOWS_CACHE:-$HOME/.cache/restovo-windows}"
PREFIX="$CACHE/prefix"
JOBS="${RESTOVO_JOBS:-2}"
TOOLCHAIN="$REPO/cmake/mingw-w64.cmake"
TRIPLE=x86_64-w64-mingw32
export RESTOVO_WINDOWS_PREFIX="$PREFIX"
mkdir -p "$CACHE"/{src,build,logs,stamps} "$PREFIX"

# Lowest priority for everything below (compilers inherit it).
renice -n 19 -p $$ >/dev/null

log() { printf '[windows-deps %(%H:%M:%S)T] %s\n' -1 "$*"; }

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

install_packages() {
  local missing=() p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
}

# apt-get source needs a deb-src entry for the archive the system already uses.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/restovo-deb-src.sources
  if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  log "adding $list"
  $SUDO tee "$list" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $SUDO apt-get update
}

# Unpacks the Debian source package (with Debian's patches) into src/<name>
# and checks that its upstream version is the expected one.
fetch() {
  local name=$1 dir="$CACHE/src/$1"
  if [ -f "$dir/.unpacked" ]; then
    return 0
  fi
  ensure_deb_src
  log "fetching $name"
  rm -rf "$dir"
  # Explicit returns: the caller tests the result, which turns off errexit.
  (cd "$CACHE/src" && apt-get source --download-only "$name") || return 1
  local dsc
  dsc=$(find "$CACHE/src" -maxdepth 1 -name "${name}_*.dsc" | sort | tail -n1)
  case "$(basename "$dsc")" in
    "${name}_${UPSTREAM[$name]}"* | "${name}_1:${UPSTREAM[$name]}"*) ;;
    *)
      echo "windows-deps: $dsc is not $name ${UPSTREAM[$name]}" >&2
      return 1
      ;;
  esac
  (cd "$CACHE/src" && dpkg-source --no-check -x "$(basename "$dsc")" "$name" >/dev/null) || return 1
  touch "$dir/.unpacked"
}

cmake_dep() { # name source-dir cmake-args...
  local name=$1 src=$2
  shift 2
  local build="$CACHE/build/$name"
  # Chained: the caller tests the result, which turns off errexit in here.
  cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" "$@" &&
    cmake --build "$build" -j"$JOBS" &&
    cmake --install "$build"
}

build_zlib() {
  # Debian's zlib source lacks win32/ (the DLL's resource file), so a static
  # library, linked into libarchive's and curl's DLLs; Qt has its own copy.
  local build="$CACHE/build/zlib"
  rm -rf "$build" && cp -a "$CACHE/src/zlib" "$build" &&
    (cd "$build" && CHOST=$TRIPLE CC=$TRIPLE-gcc-posix AR=$TRIPLE-ar RANLIB=$TRIPLE-ranlib \
      CFLAGS=-O2 ./configure --static --prefix="$PREFIX" &&
      make -j"$JOBS" libz.a && make install)
}

build_sqlite3() {
  # The release tree's generators run on the host: make the amalgamation there,
  # then compile that one file into a DLL with the cross compiler.
  local build="$CACHE/build/sqlite3" v=${UPSTREAM[sqlite3]}
  rm -rf "$build" && mkdir -p "$build" &&
    (cd "$build" && "$CACHE/src/sqlite3/configure" --disable-tcl >/dev/null &&
      make -j"$JOBS" sqlite3.c &&
      $TRIPLE-gcc-posix -O2 -shared -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA \
        "-DSQLITE_API=__declspec(dllexport)" sqlite3.c -o libsqlite3-0.dll \
        -Wl,--out-implib,libsqlite3.dll.a &&
      install -D -m644 sqlite3.h "$PREFIX/include/sqlite3.h" &&
      install -D -m644 "$CACHE/src/sqlite3/src/sqlite3ext.h" "$PREFIX/include/sqlite3ext.h") &&
    install -D -m755 "$build/libsqlite3-0.dll" "$PREFIX/bin/libsqlite3-0.dll" &&
    install -D -m644 "$build/libsqlite3.dll.a" "$PREFIX/lib/libsqlite3.dll.a" &&
    mkdir -p "$PREFIX/lib/pkgconfig" &&
    printf '%s\n' "prefix=$PREFIX" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' '' \
      'Name: SQLite' 'Description: SQL database engine' "Version: $v" \
      'Libs: -L${libdir} -lsqlite3' 'Cflags: -I${includedir}' >"$PREFIX/lib/pkgconfig/sqlite3.pc"
}

build_qt6-base() {
  # Debian's source leaves out the tablet interface's header, which the
  # Windows platform plugin includes: ours declares the same interface.
  install -D -m644 -t "$CACHE/src/qt6-base/src/3rdparty/wintab" "$REPO"/cmake/wintab/{wintab.h,pktdef.h} &&
  # Qt 6.4's Windows window code takes "dynamic OpenGL" for granted.
  sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
    "$CACHE/src/qt6-base/src/plugins/platforms/windows/qwindowswindow.cpp" &&
  # Only what the program uses; no OpenSSL (Windows' own TLS), no OpenGL (the
  # raster paint engine is what the screens need), bundled image/text libs.
  # Text goes through GDI: Gui builds its DirectWrite engine only with
  # Direct2D, and PrintSupport would link against it all the same.
  cmake_dep qt6-base "$CACHE/src/qt6-base" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DQT_BUILD_BENCHMARKS=OFF -DQT_BUILD_MANUAL_TESTS=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_icu=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=ON \
    -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_freetype=OFF -DFEATURE_direct2d=OFF \
    -DFEATURE_dynamicgl=OFF -DFEATURE_directwrite=OFF -DFEATURE_directwrite3=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF \
    -DFEATURE_gssapi=OFF -DFEATURE_libproxy=OFF -DFEATURE_androiddeployqt=OFF \
    -DFEATURE_sql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON \
    -DFEATURE_sql_odbc=OFF -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF \
    -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF \
    -DFEATURE_printsupport=ON -DFEATURE_concurrent=ON -DFEATURE_testlib=ON \
    -DFEATURE_network=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON
}

build_qt6-svg() {
  cmake_dep qt6-svg "$CACHE/src/qt6-svg" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
}

build_libarchive() {
  # ZIP (deflate through zlib) and RAR readers are built in; the rest is off.
  # Our zlib is a plain static one (no ZLIB_WINAPI): given, since CMake 3.25
  # crashes on that run check when cross-compiling.
  cmake_dep libarchive "$CACHE/src/libarchive" \
    -DZLIB_WINAPI=OFF -DZLIB_WINAPI_WITH_LIB="$PREFIX/lib/libz.a" \
    -DENABLE_TEST=OFF -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_LIBB2=OFF \
    -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_BZip2=OFF -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_ICONV=OFF \
    -DENABLE_ACL=OFF -DENABLE_XATTR=OFF -DENABLE_ZLIB=ON -DENABLE_INSTALL=ON
}

build_curl() {
  cmake_dep curl "$CACHE/src/curl" \
    -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF \
    -DCURL_USE_GSSAPI=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF \
    -DCURL_ZSTD=OFF -DCURL_ZLIB=ON -DCURL_DISABLE_LDAP=ON -DENABLE_MANUAL=OFF
}

install_packages
wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=("${ORDER[@]}")
for name in "${wanted[@]}"; do
  [ -n "${UPSTREAM[$name]:-}" ] || {
    echo "windows-deps: unknown library $name (known: ${ORDER[*]})" >&2
    exit 2
  }
  stamp="$CACHE/stamps/$name.done"
  if [ -f "$stamp" ]; then
    log "$name: installed already ($stamp)"
    continue
  fi
  if ! (fetch "$name"); then
    if [[ " ${OPTIONAL[*]} " == *" $name "* ]]; then
      log "$name: source not available from the archive; going on without it"
      continue
    fi
    echo "windows-deps: cannot fetch $name" >&2
    exit 1
  fi
  log "$name: building (log: $CACHE/logs/$name.log)"
  start=$SECONDS
  if ! "build_$name" >"$CACHE/logs/$name.log" 2>&1; then
    tail -n 30 "$CACHE/logs/$name.log" >&2
    echo "windows-deps: $name failed, see $CACHE/logs/$name.log" >&2
    exit 1
  fi
  echo "$name ${UPSTREAM[$name]} $((SECONDS - start))s" >"$stamp"
  log "$name: done in $((SECONDS - start))s"
done

complete=1
for name in "${ORDER[@]}"; do
  [[ " ${OPTIONAL[*]} " == *" $name "* ]] && continue
  [ -f "$CACHE/stamps/$name.done" ] || complete=0
done
if [ $complete -eq 1 ]; then
  cat "$CACHE"/stamps/*.done >"$CACHE/stamps/complete"
  log "complete: $CACHE/stamps/complete"
fi
