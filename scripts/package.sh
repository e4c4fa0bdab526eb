#!/usr/bin/env bash
# Builds the Debian package of the program (debian/, debhelper) and leaves
# it in build/package/: restovo_<version>_<arch>.deb and its companions.
# The version is the program's (project() in CMakeLists.txt); debian/changelog
# must carry the same one. The build uses Ninja and the compiler cache
# (~/.cache/ccache, or CCACHE_DIR), so a second package build is quick.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
scripts/install-deps.sh

version="$(sed -n 's/^project(Restovo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
packaged="$(dpkg-parsechangelog -S Version)"
if [ -z "$version" ] || [ "$version" != "$packaged" ]; then
  printf 'debian/changelog traz a versão %s, o programa é %s: acrescente uma entrada (dch -v %s)\n' \
    "$packaged" "$version" "$version" >&2
  exit 1
fi

# dpkg-buildpackage writes its results beside the source folder; they are
# moved into build/package/ afterwards.
out="$repo/build/package"
mkdir -p "$out"
rm -f "$out"/restovo*
export DEB_BUILD_OPTIONS="nocheck parallel=${RESTOVO_PACKAGE_JOBS:-2} ${DEB_BUILD_OPTIONS:-}"
dpkg-buildpackage -us -uc -b
arch="$(dpkg-architecture -qDEB_HOST_ARCH)"
for f in "restovo_${version}_${arch}.deb" "restovo-dbgsym_${version}_${arch}.deb" \
  "restovo_${version}_${arch}.buildinfo" "restovo_${version}_${arch}.changes"; do
  [ -f "../$f" ] && mv "../$f" "$out/"
done
# The build folder and the installed tree stay out of the checkout.
debian/rules clean > /dev/null
deb="$out/restovo_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "pacote não gerado: $deb" >&2; exit 1; }
printf '%s\n' "$deb"
