#!/usr/bin/env bash
# Install test: cmake --install of a build folder into a fresh root puts the
# four programs, the launchers, the icon and the man pages where a Linux
# desktop looks for them, and the installed programs run.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

fail=0
for file in usr/bin/tavric usr/bin/tavric-pick usr/bin/kdb usr/bin/picinfo \
            usr/share/applications/tavric.desktop usr/share/applications/tavric-pick.desktop \
            usr/share/icons/hicolor/scalable/apps/tavric.svg \
            usr/share/man/man1/tavric.1 usr/share/man/man1/tavric-pick.1 usr/share/man/man1/kdb.1 \
            usr/share/man/man1/picinfo.1; do
  [ -s "$root/$file" ] || { echo "missing: $file"; fail=1; }
done
for program in tavric tavric-pick kdb picinfo; do
  [ -x "$root/usr/bin/$program" ] || { echo "not executable: $program"; fail=1; continue; }
  version=$("$root/usr/bin/$program" --version)
  [[ $version == "$program "[0-9]* ]] || { echo "$program --version: $version"; fail=1; }
  page=$root/usr/share/man/man1/$program.1
  grep -q "^\.SH NAME" "$page" && grep -q "^$program \\\\- " "$page" && grep -q "usage: $program" "$page" \
    || { echo "man page of $program:"; cat "$page"; fail=1; }
done

desktop=$root/usr/share/applications/tavric.desktop
for line in 'Type=Application' 'Exec=tavric' 'Icon=tavric' 'Categories=Graphics;Viewer;' \
            'Name=Tavric Picture Manager' 'Name[zh_CN]=Tavric图片管理器'; do
  grep -qxF "$line" "$desktop" || { echo "tavric.desktop lacks: $line"; fail=1; }
done
picker=$root/usr/share/applications/tavric-pick.desktop
for line in 'Type=Application' 'Exec=tavric-pick --toggle' 'Icon=tavric' 'Name=Tavric Pick'; do
  grep -qxF "$line" "$picker" || { echo "tavric-pick.desktop lacks: $line"; fail=1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail=1
  desktop-file-validate "$picker" || fail=1
fi
# The icon is a picture that ImageMagick can draw.
if command -v convert >/dev/null; then
  size=$(convert "$root/usr/share/icons/hicolor/scalable/apps/tavric.svg" -format '%wx%h' info: 2>/dev/null || true)
  [ "$size" = 128x128 ] || { echo "icon: $size"; fail=1; }
fi
[ $fail = 0 ] && echo "install layout sound"
exit $fail
