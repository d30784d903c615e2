#!/usr/bin/env bash
# Builds the Debian package (make deb), checks it with lintian, installs it
# into this machine with apt-get, tries the installed program and its
# manual, and removes it again. Run by .ci/run after make test; needs root.
#
# The machine is left without a veldora package, also when a step fails;
# one that was installed before is replaced and removed too.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

if [ "$(id -u)" -ne 0 ]; then
  echo "check-package: installs the package with apt-get, so it runs as root" >&2
  exit 2
fi
export DEBIAN_FRONTEND=noninteractive

installed() {
  dpkg-query -W -f='${Status}' veldora 2>/dev/null | grep -q 'install ok installed'
}
if installed; then
  echo "check-package: a veldora package is installed already; this check replaces and removes it"
fi

work=$(mktemp -d)
remove_package() {
  if installed; then apt-get remove -y -qq veldora >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap remove_package EXIT

fail() {
  echo "check-package: $*" >&2
  exit 1
}

echo "-- make deb"
make deb DEB_DIR="$work" >"$work/deb.log" 2>&1 || { cat "$work/deb.log"; fail "make deb failed"; }
tail -1 "$work/deb.log"
debs=("$work"/veldora_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "make deb made no package in $work"
deb=${debs[0]}
built=$SECONDS

echo "-- lintian $(basename "$deb")"
# Errors fail the check; warnings and notes are shown.
status=0
lintian --fail-on error --display-info "$deb" >"$work/lintian.txt" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.txt" || echo "(no tags)"
[ "$status" -eq 0 ] || fail "lintian reports errors (status $status)"

echo "-- apt-get install $(basename "$deb")"
apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install failed"; }
installed || fail "apt-get did not install veldora"
[ "$(command -v veldora)" = /usr/bin/veldora ] || fail "veldora is not /usr/bin/veldora on the PATH"

echo "-- veldora --version"
version=$(veldora --version)
echo "$version"
[ "$version" = "veldora $(dpkg-query -W -f='${Version}' veldora)" ] || fail "the program's version is not the package's"

echo "-- veldora init, from another directory"
(cd / && veldora init "$work/station") | tee "$work/init.txt"
grep -Eq "^created +$work/station/WAEPRF.DAT \(copied from /usr/share/veldora\)$" "$work/init.txt" ||
  fail "init did not copy the prefix table from /usr/share/veldora"
for f in WAEPRF.DAT WAEPRF.IDX; do
  cmp -s "$work/station/$f" "data/$f" || fail "$f in the new data directory is not the shipped one"
done
for f in CALLS.DAT CALLS.QSO CALLBOOK.DAT; do
  [ -s "$work/station/$f" ] || fail "init made no $f"
done

echo "-- veldora demo and stats"
veldora demo "$work/demo" --size 200 >/dev/null
veldora stats "$work/demo" --year 0 --report countries --locator JN58TD --csv >"$work/countries.csv"
[ "$(wc -l <"$work/countries.csv")" -gt 1 ] || fail "stats printed no country on the demonstration log"
head -3 "$work/countries.csv"

echo "-- man -w veldora"
page=$(man -w veldora) || fail "man finds no veldora page"
echo "$page"
[ "$page" = /usr/share/man/man1/veldora.1.gz ] || fail "the manual page is not /usr/share/man/man1/veldora.1.gz"
warnings=$(MANWIDTH=80 man --warnings veldora 2>&1 >/dev/null) || fail "man cannot show veldora(1)"
[ -z "$warnings" ] || fail "man veldora warns: $warnings"
[ -f /usr/share/bash-completion/completions/veldora ] || fail "no bash completion installed"

echo "-- apt-get remove veldora"
apt-get remove -y -qq veldora >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get remove failed"; }
! installed || fail "veldora is still installed"
hash -r
! command -v veldora >/dev/null || fail "veldora is still on the PATH"
for p in /usr/bin/veldora /usr/share/veldora /usr/share/man/man1/veldora.1.gz /usr/share/doc/veldora \
         /usr/share/bash-completion/completions/veldora; do
  [ ! -e "$p" ] || fail "$p is still there after the removal"
done
! man -w veldora >/dev/null 2>&1 || fail "man still finds veldora(1)"

echo "-- package checked: built in $((built - started)) s, all in $((SECONDS - started)) s"
