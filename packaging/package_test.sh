#!/usr/bin/env bash
# Package test: builds the Debian package of a build folder with CPack, checks
# its declared dependencies, unpacks it into a temporary root (dpkg-deb -x) and
# starts the unpacked tavric under Xvfb with a temporary HOME: it makes its
# catalogue under ~/.local/share/tavric and its settings file, says so once in
# a message box, shows the main window, and ends with status 0 on Escape.
set -euo pipefail
source "$(dirname "$0")/../tests/e2e/lib.sh"
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/package/tavric_*.deb | head -1)
echo "package: $(basename "$deb")"
fail=0
bash "$(dirname "$0")/lint_package.sh" "$deb" || fail=1
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libqt6network6 libjpeg62-turbo libpng16-16 libx11-6 qt6-qpa-plugins; do
  [[ $depends == *"$needed"* ]] || { echo "Depends lacks $needed: $depends"; fail=1; }
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/tavric usr/bin/tavric-pick usr/bin/kdb usr/bin/picinfo usr/share/applications/tavric.desktop \
            usr/share/applications/tavric-pick.desktop usr/share/icons/hicolor/scalable/apps/tavric.svg \
            usr/share/man/man1/tavric.1.gz usr/share/man/man1/tavric-pick.1.gz; do
  [ -s "$root/$file" ] || { echo "missing in the package: $file"; fail=1; }
done

home=$work/home
mkdir -p "$home"
cat > "$work/drive.sh" <<'DRIVE'
set -u
source "$E2E_LIB"
cd "$HOME"
"$1" > "$2/out.txt" 2> "$2/err.txt" &
pid=$!
# press_in WINDOW KEY: the focus to WINDOW, then KEY
press_in() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  xdotool key "$2"
}
# The first start says once where the new catalogue is.
box=$(wait_for_window '^Tavric$' $pid)
[ -n "$box" ] || { echo "no first-start message box"; kill $pid; exit 1; }
press_in "$box" Return
main=$(wait_for_window '^Tavric图片管理器 V4.O$' $pid)
[ -n "$main" ] || { echo "no main window"; kill $pid; exit 1; }
press_in "$main" Escape
status=0
wait_for_exit $pid || status=$?
echo "$status" > "$2/status.txt"
DRIVE
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u TAVRIC_DB_PASSWORD -u TAVRIC_MESSAGE_BOX_ANSWER HOME="$home" \
  E2E_LIB="$E2E_LIB" timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/drive.sh" "$root/usr/bin/tavric" "$work" || true

status=$(cat "$work/status.txt" 2>/dev/null || echo none)
[ "$status" = 0 ] || { echo "exit status $status"; cat "$work/err.txt" 2>/dev/null; fail=1; }
catalogue=$home/.local/share/tavric
[ -f "$catalogue/data.kdb" ] && [ -d "$catalogue/data" ] || { echo "no catalogue in $catalogue"; fail=1; }
grep -q "^key = Down$" "$home/.config/tavric/tavric.ini" 2>/dev/null || { echo "no settings file"; fail=1; }
grep -q "a new, empty catalogue was made in $catalogue" "$work/err.txt" || { echo "no first-start notice"; fail=1; }
# The unpacked kdb opens the new catalogue by its folder, with the catalogue password.
records=$(HOME="$home" "$root/usr/bin/kdb" info "$catalogue" | grep '^records:' || true)
[ "$records" = "records: 0" ] || { echo "kdb info of the catalogue: $records"; fail=1; }
[ $fail = 0 ] && echo "package sound: unpacked tavric made its catalogue in ~/.local/share/tavric and ended with 0"
exit $fail
