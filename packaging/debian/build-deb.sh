#!/usr/bin/env bash
# Builds the Debian package veldora_VERSION_ARCH.deb with Debian's own
# tools (dpkg-buildflags, dpkg-shlibdeps, dpkg-deb from dpkg-dev): the
# program in /usr/bin, the shipped prefix table in /usr/share/veldora, the
# manual page, the bash completion, the copyright file and the changelog.
#
#   BUILD=build-deb OUT=. packaging/debian/build-deb.sh   (what make deb runs)
#
# The version is the one the built program prints; the changelog's newest
# entry must name it. Prints the path of the package as its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
cd "$src"
build=$(realpath -m "${BUILD:-build-deb}")
out=$(realpath -m "${OUT:-.}")
jobs=${JOBS:-$(nproc)}

for tool in dpkg-buildflags dpkg-shlibdeps dpkg-deb dpkg-parsechangelog gzip strip; do
  command -v "$tool" >/dev/null || {
    echo "make deb: $tool is missing (Debian package dpkg-dev; scripts/install-test-deps.sh installs it)" >&2
    exit 2
  }
done

# Debian's hardening flags on top of the release build; the binary takes no
# path of the machine it was built on.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELDORA_TESTS=OFF -DVELDORA_SOURCE_DATA=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j "$jobs" --target veldora

# The package's tree where dpkg-shlibdeps looks for it: debian/veldora
# beside a debian/control, which a package built this way has no other
# use for.
work="$build/package"
root="$work/debian/veldora"
rm -rf "$work"
mkdir -p "$root/DEBIAN"
printf 'Source: veldora\n\nPackage: veldora\nArchitecture: any\n' >"$work/debian/control"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
# Stripped as Debian's own packages are: no symbols, no .comment or .note.
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/veldora"

version=$("$root/usr/bin/veldora" --version | awk '{ print $2 }')
logged=$(dpkg-parsechangelog -l "$here/changelog" -S Version)
if [ "$version" != "$logged" ]; then
  echo "make deb: the program is version $version, but packaging/debian/changelog's newest entry is $logged" >&2
  exit 2
fi
arch=$(dpkg --print-architecture)

gzip -9n "$root/usr/share/man/man1/veldora.1"
doc="$root/usr/share/doc/veldora"
install -d "$doc"
install -m 644 "$here/copyright" "$doc/copyright"
gzip -9nc "$here/changelog" >"$doc/changelog.gz"
install -D -m 644 "$here/lintian-overrides" "$root/usr/share/lintian/overrides/veldora"

# The libraries the binary links, with the versions it needs.
depends=$(cd "$work" && dpkg-shlibdeps -O debian/veldora/usr/bin/veldora | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "make deb: dpkg-shlibdeps found no dependencies" >&2; exit 2; }

find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root/usr/bin/veldora"

(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
size=$(du -sk --apparent-size "$root/usr" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
  "$here/control.in" >"$root/DEBIAN/control"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$out"
deb="$out/veldora_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
