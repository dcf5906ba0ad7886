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
            usr/share/metainfo/io.github.tavric.Tavric.metainfo.xml \
            usr/share/doc/tavric/copyright usr/share/doc/tavric/changelog.gz usr/share/doc/tavric/README.md \
            usr/share/man/man1/tavric.1.gz usr/share/man/man1/tavric-pick.1.gz usr/share/man/man1/kdb.1.gz \
            usr/share/man/man1/picinfo.1.gz; do
  [ -s "$root/$file" ] || { echo "missing: $file"; fail=1; }
done
for program in tavric tavric-pick kdb picinfo; do
  [ -x "$root/usr/bin/$program" ] || { echo "not executable: $program"; fail=1; continue; }
  version=$("$root/usr/bin/$program" --version)
  [[ $version == "$program "[0-9]* ]] || { echo "$program --version: $version"; fail=1; }
  page=$(zcat "$root/usr/share/man/man1/$program.1.gz")
  grep -q "^\.SH NAME" <<<"$page" && grep -q "^$program \\\\- " <<<"$page" && grep -q "usage: $program" <<<"$page" \
    || { echo "man page of $program:"; echo "$page"; fail=1; }
  # SEE ALSO names the other programs, not the page itself.
  see_also=$(sed -n '/^\.SH SEE ALSO/,$p' <<<"$page")
  [[ $see_also != *"BR $program (1)"* && $see_also == *"(1)"* ]] || { echo "SEE ALSO of $program: $see_also"; fail=1; }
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
for entry in "$desktop" "$picker"; do
  desktop-file-validate "$entry" || { echo "desktop-file-validate refuses $(basename "$entry")"; fail=1; }
done
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.tavric.Tavric.metainfo.xml" >"$root/appstream.txt" 2>&1 \
  || { echo "appstreamcli refuses the metainfo:"; cat "$root/appstream.txt"; fail=1; }
# PNG icons in the usual sizes, each as large as its folder says.
for size in 16 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/tavric.png
  [ -s "$icon" ] || { echo "missing: ${icon#$root/}"; fail=1; continue; }
  dimensions=$(convert "$icon" -format '%wx%h' info: 2>/dev/null || true)
  [ "$dimensions" = "${size}x${size}" ] || { echo "icon ${size}: $dimensions"; fail=1; }
done
# The icon is a picture that ImageMagick can draw.
if command -v convert >/dev/null; then
  size=$(convert "$root/usr/share/icons/hicolor/scalable/apps/tavric.svg" -format '%wx%h' info: 2>/dev/null || true)
  [ "$size" = 128x128 ] || { echo "icon: $size"; fail=1; }
fi
[ $fail = 0 ] && echo "install layout sound"
exit $fail
