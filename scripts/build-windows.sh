#!/usr/bin/env bash
# Cross-builds the program, its tools and the device-free test suites for
# 64-bit Windows into ./build-windows (every .exe in build-windows/bin, with
# the DLLs and Qt plugins they need beside them, so the folder runs as it is
# under wine or on Windows). Needs the dependency cache that
# scripts/windows-deps.sh makes (~/.cache/restovo-windows, or
# RESTOVO_WINDOWS_CACHE). Arguments are build targets (default: all);
# RESTOVO_CMAKE_ARGS adds configure options (CI: -DRESTOVO_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
CACHE="${RESTOVO_WINDOWS_CACHE:-$HOME/.cache/restovo-windows}"
PREFIX="$CACHE/prefix"
if [ ! -f "$CACHE/stamps/complete" ]; then
  echo "build-windows: no complete dependency cache ($CACHE/stamps/complete); run scripts/windows-deps.sh" >&2
  exit 2
fi
TRIPLE=x86_64-w64-mingw32
# Paths relative to the checkout, so another clone hits the same compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# pkg-config sees the cache's libraries only (curl, libarchive).
export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" PKG_CONFIG_PATH="" RESTOVO_WINDOWS_PREFIX="$PREFIX"
# shellcheck disable=SC2086
# Optimised lightly and without debug information: the MinGW linker is slow
# on large debug sections, and the suites link the whole program each.
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DCMAKE_PREFIX_PATH="$PREFIX" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$PWD/build-windows/bin" ${RESTOVO_CMAKE_ARGS:-}
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build-windows -j2 "${targets[@]}"

# What the executables load: the cache's DLLs, the compiler's runtime and the
# Qt plugins (platforms, SQL drivers, image formats, styles).
bin=build-windows/bin
mkdir -p "$bin"
copy_new() { # source... destination-folder
  local dest="${*: -1}" f
  for f in "${@:1:$#-1}"; do
    [ -e "$f" ] || continue
    [ "$dest/$(basename "$f")" -nt "$f" ] || cp -a "$f" "$dest/"
  done
}
copy_new "$PREFIX"/bin/*.dll "$bin"
gcc_dir=$(dirname "$($TRIPLE-g++-posix -print-libgcc-file-name)")
copy_new "$gcc_dir"/libstdc++-6.dll "$gcc_dir"/libgcc_s_seh-1.dll "$bin"
copy_new "$($TRIPLE-g++-posix -print-file-name=libwinpthread-1.dll)" "$bin"
for kind in platforms sqldrivers imageformats styles iconengines tls; do
  if [ -d "$PREFIX/plugins/$kind" ]; then
    mkdir -p "$bin/$kind"
    copy_new "$PREFIX/plugins/$kind"/*.dll "$bin/$kind"
  fi
done
echo "build-windows: $(find "$bin" -maxdepth 1 -name '*.exe' | wc -l) programs in $bin"
