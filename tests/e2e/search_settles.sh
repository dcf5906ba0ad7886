#!/usr/bin/env bash
# Whole-program test of the search with a full catalogue: 998 records, four of
# them describing a cat ("小猫 cat", records 15, 300, 700, 990) and 400 others a dog
# ("狗 dog", records 597 to 998 but 700 and 990). Half a second after one character is typed
# (c or d: a letter on the keyboard, which xdotool types as a person would; a Chinese
# character it can only type by remapping a key for a moment, which a busy program may miss), the
# list holds exactly the matching rows, in record order: a screenshot shows
# text in the first rows and nothing below them, and a click on a row shows
# that match's picture (every picture is one solid colour).
#   search_settles.sh TAVRIC KDB [SCREENSHOT_DIR]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
kdb=$2
shots=${3:-.}
make_work
password=$E2E_PASSWORD

dir=$work/full
mkdir -p "$dir/data"
cp "$program" "$dir/tavric"
"$kdb" catalogue "$dir" -p "$password" >/dev/null
for n in $(seq 1 998); do
  case $n in
    15 | 300 | 700 | 990) description="小猫 cat $n" ;;
    *) if [ "$n" -ge 597 ]; then description="狗 dog $n"; else description="图片 $n"; fi ;;
  esac
  "$kdb" append "$dir/data.kdb" -p "$password" number="$n" fileName="$n.png" category=0 \
    description="$description" common=false >/dev/null
done
# Only the pictures that a click shows are drawn.
for n in 15 990 597 617; do convert -size 120x90 "xc:$(colour "$n")" "$dir/data/$n.png"; done
convert -size 120x90 xc:'#ff0000' -quality 95 "$dir/data/001.jpg"

cat > "$work/drive.sh" <<'DRIVE'
set -u
source "$E2E_LIB"
work=$1
dir=$2
shots=$3
export TAVRIC_MESSAGE_BOX_ANSWER=1
fail=0

# A home of its own for the settings file; the folder is named on the command line.
mkdir -p "$dir/home"
cd "$dir"
start_window '^Tavric图片管理器 V4.O$' env HOME="$dir/home" XDG_CONFIG_HOME= XDG_DATA_HOME= ./tavric "$dir" || exit 1
eval "$(xdotool getwindowgeometry --shell "$wid")"

click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.4; }
# The colour at the centre of the picture box.
shown() {
  import -window root "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -format '%[hex:p{'$((X + 460)),$((Y + 262))'}]' info: | cut -c1-6 | tr 'A-F' 'a-f' | sed 's/^/#/'
}
# Which of the 23 whole rows the list shows (rows 16 pixels high under its
# header from client y 61, x 12 to 240) hold text: a string of 1 and 0, row 0 first.
text_rows() {
  import -window root "$work/list.png" 2>/dev/null
  cp "$work/list.png" "$shots/$1"
  convert "$work/list.png" -crop "228x368+$((X + 12))+$((Y + 61))" +repage -colorspace gray -depth 8 gray:- |
    od -An -v -tu1 -w228 |
    awk '{ for (i = 1; i <= NF; i++) if ($i < 100) dark[int((NR - 1) / 16)] = 1 }
      END { for (k = 0; k < 23; k++) printf "%d", (k in dark) ? 1 : 0; print "" }'
}

# search CHARACTER: the search box takes the focus (which empties it), one
# character is typed, and half a second later the list is looked at.
search() {
  click 132 20
  xdotool type "$1"
  sleep 0.5
}

# The timing below is of the search alone: the first page is on the screen before the first key
# (its current row 0 stands out in white on the selection's colour, which counts as no text).
wait_for "the first page listed at start" 01111111111111111111111 text_rows search_settles_start.png
search c
check "4 matches: the first four rows hold text, no row below them" 11110000000000000000000 "$(text_rows search_settles_4.png)"
click 60 69
wait_for "4 matches: row 0 is record 15" "$(colour 15)" shown
click 60 $((69 + 16 * 3))
wait_for "4 matches: row 3 is record 990" "$(colour 990)" shown

search d
check "400 matches: every row holds text" 11111111111111111111111 "$(text_rows search_settles_400.png)"
click 60 69
wait_for "400 matches: row 0 is record 597" "$(colour 597)" shown
click 60 $((69 + 16 * 20))
wait_for "400 matches: row 20 is record 617" "$(colour 617)" shown

xdotool key --window "$wid" Escape
status=0
wait_for_exit $pid || status=$?
check "exit status after Escape" 0 "$status"
exit $fail
DRIVE

under_xvfb 200 1280x1024 bash "$work/drive.sh" "$work" "$dir" "$shots"
