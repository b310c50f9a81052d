#!/usr/bin/env bash
# The Debian package of this build as a machine gets it: CPack makes the
# .deb, lintian finds no error in it, apt-get installs it, both programs
# start from another directory (bravik finds its station list in
# /usr/share/bravik), man finds their pages, and apt-get removes it all
# again. Installing needs root and dpkg; elsewhere, or when the package is
# already installed on this machine (someone's own, not to be touched),
# the test says so and skips (77). The package is never left installed.
set -euo pipefail

skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

build=${RADIO_BINARY_DIR:?RADIO_BINARY_DIR names the build directory}
package=radio-package
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in dpkg dpkg-deb dpkg-shlibdeps apt-get cpack flock; do
  command -v "$tool" >/dev/null || skip "$tool is missing"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/radio_deb_test.XXXXXX")
installed_here=false
cleanup() {
  if $installed_here; then
    apt-get remove -y -qq -o DPkg::Lock::Timeout=600 "$package" >/dev/null 2>&1 ||
      dpkg --remove "$package" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Other copies of the suite install and remove the same package: one at a time.
exec 9>"/var/lock/$package-deb-test.lock"
flock -w 900 9 || fail "another copy of this test holds the package for too long"
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
  skip "$package is installed on this machine already; the test leaves it alone"
fi
for program in /usr/bin/bravik /usr/bin/tablepen; do
  [ ! -e "$program" ] || skip "$program is on this machine already; the test leaves it alone"
done

cpack -G DEB -B "$work/deb" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/deb/"$package"_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "no package made: $(cat "$work/cpack.log")"

# Its dependencies come from the libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libtinfo6; do
  [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
done
if command -v lintian >/dev/null; then
  errors=$(lintian --allow-root "$deb" 2>/dev/null | grep '^E:' || true)
  [ -z "$errors" ] || fail "lintian: $errors"
else
  echo "lintian is not installed: the package was not checked"
fi

installed_here=true
apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "$deb" \
  >"$work/apt.log" 2>&1 || fail "apt-get install: $(cat "$work/apt.log")"

mkdir "$work/home" "$work/elsewhere"
cd "$work/elsewhere"
export HOME=$work/home
unset XDG_DATA_HOME
printf 'N\nN\n20\n<dump>QRT\n' >keys.txt
/usr/bin/bravik --keys keys.txt --dump dump.txt --seed 1 || fail "bravik ended with $?"
grep -q '^BAND 20 NEXT QSO= 1' dump.txt || fail "bravik did not reach the contest"
/usr/bin/tablepen --version | grep -q '^tablepen [0-9]' || fail "tablepen --version"
if command -v man >/dev/null; then
  [ "$(man -w bravik)" = /usr/share/man/man1/bravik.1.gz ] || fail "man -w bravik: $(man -w bravik)"
fi

apt-get remove -y -qq -o DPkg::Lock::Timeout=600 "$package" >"$work/apt.log" 2>&1 ||
  fail "apt-get remove: $(cat "$work/apt.log")"
installed_here=false
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
  fail "$package is still installed"
fi
for path in /usr/bin/bravik /usr/bin/tablepen /usr/share/bravik /usr/share/man/man1/bravik.1.gz \
  /usr/share/doc/$package; do
  [ ! -e "$path" ] || fail "$path is left after the removal"
done
echo "made, checked, installed, ran and removed $(basename "$deb")"
