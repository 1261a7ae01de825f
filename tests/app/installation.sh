#!/usr/bin/env bash
# Installs the program into a scratch prefix and checks what a desktop needs of it: the
# program and the modules it loads, its help, a valid menu entry, its icons and the ".drw"
# file type.
# Usage: installation.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/animacalc share/animacalc/aide/Animacalc.htm share/animacalc/aide/Dessiner.htm share/animacalc/aide/images/dessin-prepare.png share/applications/animacalc.desktop \
         share/animacalc/exemples/bielle-manivelle.drw share/animacalc/exemples/quatre-barres.drw \
         share/animacalc/exemples/roues.drw \
         share/mime/packages/animacalc-dessin.xml share/icons/hicolor/scalable/apps/animacalc.svg \
         share/icons/hicolor/scalable/mimetypes/application-x-animacalc-dessin.svg; do
    [ -s "$prefix/$f" ] || { echo "missing: $f"; exit 1; }
done
grep -q "MimeType=application/x-animacalc-dessin;" "$prefix/share/applications/animacalc.desktop"
grep -q 'glob pattern="\*.drw"' "$prefix/share/mime/packages/animacalc-dessin.xml"
# desktop-file-utils comes with scripts/deps.sh: without it the entry is not checked, so
# the test fails rather than pass unchecked.
command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate missing (desktop-file-utils)"; exit 1; }
desktop-file-validate "$prefix/share/applications/animacalc.desktop"
"$prefix/bin/animacalc" --version | grep -q "^animacalc "
# FFmpeg, libxlsxwriter and Qt Charts are the modules' (lib/animacalc), not the program's:
# installed, they are found there by the installed program.
for m in film classeur courbes; do
    [ -s "$prefix/lib/animacalc/libanimacalc_$m.so" ] || { echo "module missing: lib/animacalc/libanimacalc_$m.so"; exit 1; }
done
if ldd "$prefix/bin/animacalc" | grep -E "libav|libswscale|xlsxwriter|Charts|Svg"; then
    echo "the program itself loads a module's library"; exit 1
fi
cp "$prefix/share/animacalc/exemples/bielle-manivelle.drw" "$prefix/meca.drw"
QT_QPA_PLATFORM=offscreen "$prefix/bin/animacalc" calcul "$prefix/meca.drw" --cote Theta --ini 0 --fin 360 --div 4 >/dev/null
QT_QPA_PLATFORM=offscreen "$prefix/bin/animacalc" tableur "$prefix/meca.drw" >/dev/null
[ -s "$prefix/meca.xlsx" ] || { echo "the installed program wrote no workbook"; exit 1; }
# The help names the examples' folder: every example it lists is there.
grep -q "share/animacalc/exemples" "$prefix/share/animacalc/aide/Animacalc.htm"
for d in $(grep -o '<code>[a-z][a-z-]*\.drw</code>' "$prefix/share/animacalc/aide/Animacalc.htm" | sed 's/<[^>]*>//g'); do
    [ -s "$prefix/share/animacalc/exemples/$d" ] || { echo "example named by the help missing: $d"; exit 1; }
done
echo "installed: 1 passed, 0 failed"
