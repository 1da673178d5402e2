#!/bin/bash
# Installs into a temporary prefix and checks what a user gets: the install
# tree, the launcher (--help, --version, a bad argument, and a real start under
# Xvfb from another directory, through the title to the first page and out with
# "Lopeta"), the desktop entry, the manual page, and the Debian package, whose
# file list must match the install tree.
# Usage: install_test.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
export VELMORA_BUILD=$build
source "$(dirname "$0")/../window/e2e.sh"

prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"; e2e_cleanup' EXIT

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || e2e_fail "install failed: $(cat "$work/install.log")"

for f in bin/velmora bin/velmora-script bin/velmora-check libexec/velmora/velmora share/velmora/vlmr \
         share/velmora/vlmr.fnt share/velmora/kello share/velmora/refer share/doc/velmora/README.md \
         share/doc/velmora/LICENSE share/doc/velmora/VLMR.DOC share/man/man1/velmora.1.gz \
         share/doc/velmora/copyright share/doc/velmora/changelog.gz share/doc/velmora-tools/copyright \
         share/applications/velmora.desktop share/icons/hicolor/128x128/apps/velmora.png; do
  [ -e "$prefix/$f" ] || e2e_fail "the install has no $f"
done
[ -e "$prefix/share/velmora/README" ] && e2e_fail "data/README is documentation, not data"

# The launcher.
launcher=$prefix/bin/velmora
"$launcher" --help >"$work/help" 2>&1 || e2e_fail "--help failed"
grep -q "VLMR.DOC" "$work/help" && grep -q "ESC" "$work/help" && grep -q "Exit status" "$work/help" ||
  e2e_fail "--help lacks the guide, ESC or the exit statuses: $(cat "$work/help")"
# What a terminal needs, and which show pictures as sixel.
for words in "80 columns and 25 rows" "80x24" "mouse" "UTF-8 or 8-bit" "sixel" "xterm -ti vt340" "kitty graphics"; do
  tr '\n' ' ' <"$work/help" | tr -s ' ' | grep -qF -- "$words" || e2e_fail "--help does not say \"$words\""
done
[ "$("$launcher" --version)" = "velmora $(sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' "$E2E_ROOT/CMakeLists.txt")" ] ||
  e2e_fail "--version: $("$launcher" --version)"
"$launcher" --bogus >"$work/out" 2>"$work/err"
[ $? = 2 ] || e2e_fail "a bad argument did not give status 2"
grep -q "Usage" "$work/err" || e2e_fail "a bad argument did not print the usage"
"$launcher" --help extra >/dev/null 2>&1
[ $? = 2 ] || e2e_fail "two arguments did not give status 2"

# The desktop entry and the manual page.
desktop-file-validate "$prefix/share/applications/velmora.desktop" >"$work/desktop" 2>&1 ||
  e2e_fail "desktop entry not valid: $(cat "$work/desktop")"
# Not even a hint (two main categories put the entry in two menus).
[ -s "$work/desktop" ] && e2e_fail "desktop-file-validate: $(cat "$work/desktop")"
tools="velmora-script velmora-check velmora-pagec velmora-refc velmora-tonec velmora-piconv velmora-animc velmora-fontb"
for page in velmora $tools; do
  man=$prefix/share/man/man1/$page.1.gz
  [ -e "$man" ] || { e2e_fail "no manual page for $page"; continue; }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man" 2>&1 >/dev/null)
  [ -z "$warnings" ] || e2e_fail "$page.1 warnings: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man" 2>/dev/null | grep -q "^NAME" || e2e_fail "$page.1 does not render"
done
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/velmora.1.gz" 2>/dev/null >"$work/man"
grep -q "Lopeta" "$work/man" || e2e_fail "the manual page does not render"
for words in "80 columns and 25 rows" "80x24" "mouse reporting" "UTF-8 or 8-bit" "sixel" "xterm -ti vt340" "status is 130"; do
  tr '\n' ' ' <"$work/man" | tr -s ' ' | grep -qF -- "$words" || e2e_fail "the manual page does not say \"$words\""
done
# FILES names where this install put the data, not a prefix fixed at build time.
grep -qF "$prefix/share/velmora/" "$work/man" || e2e_fail "FILES does not name $prefix: $(grep -A3 FILES "$work/man")"
grep -q "/usr/local" "$work/man" && e2e_fail "the manual page names /usr/local"

# The two packages together hold exactly the install tree (under /usr): the
# reader's without the tools and their SVG renderer, the tools' without the reader.
rm -f "$build"/velmora*_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || e2e_fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$build"/velmora_*.deb)
tools_deb=$(ls "$build"/velmora-tools_*.deb)
list() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort; }
{ list "$deb"; list "$tools_deb"; } | sort >"$work/deb.list"
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/tree.list"
diff "$work/deb.list" "$work/tree.list" >"$work/diff" || e2e_fail "packages and install tree differ: $(cat "$work/diff")"
list "$deb" | grep -q "^libexec/velmora/velmora$" || e2e_fail "velmora does not hold the reader"
list "$deb" | grep -q "^bin/velmora-" && e2e_fail "velmora holds tools: $(list "$deb" | grep '^bin/velmora-')"
for t in $tools; do list "$tools_deb" | grep -q "^bin/$t$" || e2e_fail "velmora-tools lacks $t"; done
list "$tools_deb" | grep -q "^libexec/\|^share/velmora/" && e2e_fail "velmora-tools holds the reader or its data"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || e2e_fail "the package does not depend on SDL2: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q "rsvg\|cairo" && e2e_fail "the reader depends on an SVG renderer: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$tools_deb" Depends | grep -q librsvg || e2e_fail "velmora-tools does not depend on librsvg"
# Stripped, with the symbols in the debug packages.
for p in "$deb" "$tools_deb"; do
  x=$work/x-$(basename "$p")
  dpkg-deb -x "$p" "$x"
  for f in "$x"/usr/bin/* "$x"/usr/libexec/velmora/*; do
    file -b "$f" | grep -q ELF || continue
    file -b "$f" | grep -q ", stripped" || e2e_fail "$(basename "$f") is not stripped"
  done
done
ls "$build"/velmora-dbgsym_*.ddeb "$build"/velmora-tools-dbgsym_*.ddeb >/dev/null 2>&1 ||
  e2e_fail "no debug symbol packages"
# Debian's checker, where it is installed (make deps installs it; CI must have it).
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" "$tools_deb" >"$work/lintian" 2>&1 ||
    e2e_fail "lintian: $(grep -v 'root privileges' "$work/lintian")"
  grep -q "^[EW]:" "$work/lintian" && e2e_fail "lintian: $(cat "$work/lintian")"
elif [ "${CI:-}" = true ]; then
  e2e_fail "lintian is missing: install lintian (make deps); CI skips nothing"
else
  echo "lintian is missing: the packages are not checked (apt-get install lintian)"
fi

# A real start of the installed launcher from elsewhere, in the window.
e2e_start_xvfb
e2e_start "$work" "$launcher"
e2e_wait_window
xdotool windowmove "$E2E_WID" 0 0
e2e_click_cell 40 12  # the title
sleep 0.3
e2e_click_cell 40 12  # the clock picture
sleep 1
e2e_click_cell 8 1    # Tiedosto
sleep 0.3
e2e_click_cell 10 3   # Lopeta
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "the installed reader ended with status $E2E_STATUS"
echo "PASS: install"
