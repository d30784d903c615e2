#!/usr/bin/env bash
# Installs the Debian packages that building and testing VELDORA need and
# that are missing. Run by `make test` and by .ci/run; --ci adds what only
# the CI's benchmark and fuzz builds need.
#
# As root it installs with apt-get. Otherwise it changes nothing: it names
# the missing packages, prints the one command that installs them, and
# exits 1. --check only reports (exit 1 when something is missing).
set -euo pipefail

# What the build and every test need: the compiler and libraries, tmux for
# the end-to-end runs, Python's dBASE readers for /usr/bin/python3 (the
# files the program writes are read back by other programs), the country
# file for the prefix table's agreement test, a UTF-8 locale for tmux,
# groff and mandoc for the manual page's checks, and for the Debian package
# (make deb, scripts/check-package.sh) dpkg-dev, lintian and man-db.
test_packages=(cmake g++ make libncurses-dev libgtest-dev tmux
               python3 python3-dbfread python3-dbf hamradio-files locales
               groff-base mandoc dpkg-dev lintian man-db)
# The benchmarks and the fuzz targets (clang with libFuzzer).
ci_packages=(libbenchmark-dev clang libclang-rt-14-dev)

want=("${test_packages[@]}")
check_only=false
for arg in "$@"; do
  case "$arg" in
    --ci) want+=("${ci_packages[@]}") ;;
    --check) check_only=true ;;
    *) echo "usage: $0 [--ci] [--check]" >&2; exit 2 ;;
  esac
done

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for p in "${want[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if $check_only; then
  echo "missing packages: ${missing[*]}" >&2
  exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "The tests need packages that are not installed: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
for p in "${missing[@]}"; do
  installed "$p" || { echo "apt-get did not install $p" >&2; exit 1; }
done
