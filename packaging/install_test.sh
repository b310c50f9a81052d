#!/usr/bin/env bash
# The installation as a user gets it: `cmake --install` of this build into a
# temporary prefix, then the installed programs run from a directory of
# their own, with a home of their own. bravik plays without a DADU.SS
# beside it, finds one in the user's data folder first, and names every
# place it looked when there is none; tablepen opens a table that
# python3-dbf wrote; both say their version; man renders both pages
# without a warning; the bash completion offers the options of --help.
set -euo pipefail

build=${RADIO_BINARY_DIR:?RADIO_BINARY_DIR names the build directory}
work=$(mktemp -d "${TMPDIR:-/tmp}/radio_install_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for path in bin/bravik bin/tablepen share/bravik/DADU.SS share/man/man1/bravik.1.gz \
  share/man/man1/tablepen.1.gz share/bash-completion/completions/bravik \
  share/bash-completion/completions/tablepen share/doc/radio-package/README.md \
  share/doc/radio-package/copyright; do
  [ -e "$prefix/$path" ] || fail "$path was not installed"
done

mkdir "$work/home" "$work/elsewhere"
cd "$work/elsewhere"
export HOME=$work/home
unset XDG_DATA_HOME

# bravik, away from its data, plays: the contest screen after the questions.
printf 'N\nN\n20\n<dump>QRT\n' >keys.txt
"$prefix/bin/bravik" --keys keys.txt --dump dump.txt --seed 1 || fail "bravik ended with $?"
grep -q '^BAND 20 NEXT QSO= 1' dump.txt || fail "bravik did not reach the contest: $(cat dump.txt)"

# A station list in the user's data folder comes before the installed one:
# this one names the operator's own call, so bravik asks for the year first
# licensed at once instead of whether he is a radio amateur.
mkdir -p "$HOME/.local/share/bravik"
sed '1s/.*/K3ZZZ\r/' "$prefix/share/bravik/DADU.SS" >"$HOME/.local/share/bravik/DADU.SS"
printf '<dump>' >first.txt
"$prefix/bin/bravik" --keys first.txt --dump dump.txt --seed 1 || [ $? -eq 3 ] ||
  fail "bravik ended with $?"
grep -q '^Year First Licensed' dump.txt || fail "bravik did not read the user's DADU.SS"
rm -r "$HOME/.local/share/bravik"

# With no station list anywhere the message names every place looked in.
mv "$prefix/share/bravik/DADU.SS" "$work/DADU.SS"
status=0
"$prefix/bin/bravik" --keys keys.txt --dump dump.txt --seed 1 2>err.txt || status=$?
mv "$work/DADU.SS" "$prefix/share/bravik/DADU.SS"
[ "$status" -eq 1 ] || fail "bravik without DADU.SS ended with $status"
for place in ./DADU.SS "$HOME/.local/share/bravik/DADU.SS" "$prefix/share/bravik/DADU.SS" \
  "$prefix/bin/DADU.SS"; do
  grep -qF "$place" err.txt || fail "the message does not name $place: $(cat err.txt)"
done

# tablepen opens a table written by an independent tool.
/usr/bin/python3 - <<'EOF' || fail "python3-dbf could not write the table"
import dbf
table = dbf.Table("people.dbf", "NAME C(10); AGE N(3,0)", dbf_type="db3")
table.open(dbf.READ_WRITE)
table.append(("Smith", 42))
table.append(("Jones", 7))
table.close()
EOF
"$prefix/bin/tablepen" --info people.dbf >info.txt || fail "tablepen --info ended with $?"
grep -q '^Records: 2$' info.txt || fail "tablepen --info: $(cat info.txt)"
printf '\n<dump>\n' >keys.txt
status=0
"$prefix/bin/tablepen" --keys keys.txt --dump dump.txt people.dbf || status=$?
[ "$status" -eq 3 ] || fail "tablepen on a key script ended with $status"
grep -q 'Smith' dump.txt || fail "tablepen did not show the table: $(cat dump.txt)"

# One line of version each.
for program in bravik tablepen; do
  version=$("$prefix/bin/$program" --version)
  [[ $version =~ ^$program\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$program --version: $version"
done

# The manual pages render, without a warning.
if command -v man >/dev/null; then
  for page in bravik tablepen; do
    warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page: $warnings"
    MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1.gz" 2>/dev/null | grep -q 'EXIT STATUS' ||
      fail "man $page does not render"
  done
else
  echo "man is not installed: the manual pages were not rendered"
fi

# Every option of --help has its place in the manual page.
for program in bravik tablepen; do
  page=$(gzip -dc "$prefix/share/man/man1/$program.1.gz" | sed 's/\\-/-/g')
  for option in $("$prefix/bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<<"$page" || fail "$program(1) does not describe $option"
  done
done

# The completion offers the options --help lists, and files for FILE.
# shellcheck disable=SC1091
source "$prefix/share/bash-completion/completions/bravik"
COMP_WORDS=("$prefix/bin/bravik" --ca)
COMP_CWORD=1
_radio_package_complete "$prefix/bin/bravik"
[ "${COMPREPLY[*]}" = "--cabrillo --call" ] || fail "completion of --ca: ${COMPREPLY[*]}"
COMP_WORDS=("$prefix/bin/tablepen" --csv peo)
COMP_CWORD=2
_radio_package_complete "$prefix/bin/tablepen"
[ "${COMPREPLY[*]}" = "people.dbf" ] || fail "completion of --csv peo: ${COMPREPLY[*]}"
COMP_WORDS=("$prefix/bin/bravik" --seed "")
_radio_package_complete "$prefix/bin/bravik"
[ "${#COMPREPLY[@]}" -eq 0 ] || fail "completion of --seed: ${COMPREPLY[*]}"
echo "installed, played, opened, rendered and completed"
