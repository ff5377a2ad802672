#!/bin/sh
# Installs the build into a temporary folder as a package would (DESTDIR,
# prefix /usr), checks every installed file, validates the desktop files,
# and runs the installed programs as a new user on a read-only program
# folder: --version and --help print and end without a window; setup and the
# editor keep their settings in $XDG_CONFIG_HOME/korvel; a second start hands
# over to the first; the editor closes on SIGTERM and writes its settings.
# Usage: install_layout.sh <build folder>
set -eu
build="$1"
work=$(mktemp -d)
editor=""
cleanup() {
  [ -z "$editor" ] || kill -9 "$editor" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

dest="$work/dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
lib=$(cd "$dest/usr" && find lib -name libwweb32.so)
expected=$(sort <<FILES
usr/bin/korvel
usr/bin/korvel-setup
usr/$lib
usr/share/applications/example.korvel.Korvel.desktop
usr/share/doc/korvel/copyright
usr/share/icons/hicolor/16x16/apps/korvel.png
usr/share/icons/hicolor/24x24/apps/korvel.png
usr/share/icons/hicolor/32x32/apps/korvel.png
usr/share/icons/hicolor/48x48/apps/korvel.png
usr/share/icons/hicolor/64x64/apps/korvel.png
usr/share/icons/hicolor/128x128/apps/korvel.png
usr/share/icons/hicolor/256x256/apps/korvel.png
usr/share/icons/hicolor/scalable/apps/korvel.svg
usr/share/korvel/README.TXT
usr/share/korvel/man_eggs.htm
usr/share/korvel/man_ftp.htm
usr/share/korvel/man_intr.htm
usr/share/korvel/man_lnks.htm
usr/share/korvel/man_make.htm
usr/share/korvel/man_plns.htm
usr/share/korvel/man_prj.htm
usr/share/korvel/man_qck.htm
usr/share/korvel/man_sc.htm
usr/share/korvel/man_tips.htm
usr/share/korvel/manual.htm
usr/share/metainfo/example.korvel.Korvel.metainfo.xml
FILES
)
installed=$(cd "$dest" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$installed" = "$expected" ] ||
  fail "installed files differ: $(printf '%s\n' "$expected" > "$work/e"; printf '%s\n' "$installed" | diff "$work/e" - || true)"
case "$lib" in lib*/korvel/libwweb32.so) ;; *) fail "thesaurus library in $lib" ;; esac
for program in korvel korvel-setup; do
  [ -x "$dest/usr/bin/$program" ] || fail "$program is not a program"
done
for size in 16 24 32 48 64 128 256; do
  file "$dest/usr/share/icons/hicolor/${size}x$size/apps/korvel.png" | grep -q "PNG image data, $size x $size" ||
    fail "the ${size}px icon is not a PNG of that size"
done

desktop="$dest/usr/share/applications/example.korvel.Korvel.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$dest/usr/share/metainfo/example.korvel.Korvel.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate"
for line in 'Exec=korvel %F' 'MimeType=text/html;application/xhtml+xml;' \
    'Categories=Development;WebDevelopment;TextEditor;' 'Icon=korvel'; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
done

# A new user on a program folder that the user cannot change.
chmod -R a-w "$dest/usr"
home="$work/home"
runtime="$work/runtime"
mkdir -p "$home" "$runtime"
chmod 700 "$runtime"
run() {
  env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen "$@"
}

# Without a display, --version and --help print and end.
version=$(env -i PATH="$PATH" HOME="$home" "$dest/usr/bin/korvel" --version) || fail "--version"
case "$version" in "Korvel 1.0 "*) ;; *) fail "--version printed $version" ;; esac
env -i PATH="$PATH" HOME="$home" "$dest/usr/bin/korvel" --help | grep -q '^Usage: korvel' ||
  fail "--help"
status=0
env -i PATH="$PATH" HOME="$home" "$dest/usr/bin/korvel" --frobnicate 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with $status"

settings="$home/.config/korvel"
run "$dest/usr/bin/korvel-setup" --defaults >/dev/null || fail "korvel-setup --defaults"
[ "$(ls "$settings")" = "KORVEL.INI" ] || fail "setup left $(ls "$settings") in $settings"
[ "$(stat -c %a "$settings")" = 700 ] || fail "$settings may be entered by others"
[ "$(stat -c %a "$settings/KORVEL.INI")" = 600 ] || fail "KORVEL.INI may be read by others"
grep -rqsF "Exec=\"$dest/usr/bin/korvel\"" "$home/.local/share/applications" ||
  fail "the menu group does not start the installed editor"

env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen \
  "$dest/usr/bin/korvel" >"$work/editor.log" 2>&1 &
editor=$!
# Once the editor listens, a second start hands over to it and returns when the editor's
# event loop has taken the request.
tries=0
until [ -S "$(find "$runtime" -name '*.socket' | head -n 1)" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 600 ] || fail "the editor did not start: $(cat "$work/editor.log")"
  kill -0 "$editor" 2>/dev/null || fail "the editor ended: $(cat "$work/editor.log")"
  sleep 0.1
done
run timeout 60 "$dest/usr/bin/korvel" || fail "the second start did not hand over"
kill -TERM "$editor"
status=0
wait "$editor" || status=$?
editor=""
[ "$status" -eq 0 ] || fail "the editor ended with $status: $(cat "$work/editor.log")"
grep -q '^OFFSETX=' "$settings/KORVEL.INI" || fail "the editor did not write its settings"
[ -z "$(find "$dest" -name '*.INI')" ] || fail "settings were written into the program folder"
echo "The installed layout works."
