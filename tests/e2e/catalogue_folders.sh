#!/usr/bin/env bash
# Whole-program tests of the catalogue folder: a folder whose path GBK cannot
# hold (as the folder argument, and as the user's data folder) is refused with
# a message naming it, and no "?" folder is made or used; a folder argument in
# another letter case, or relative to the current directory, opens the
# catalogue that is there.
#   catalogue_folders.sh TAVRIC KDB
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
kdb=$2
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
password=${TAVRIC_DB_PASSWORD:-Pel1Vo2Ka3Mirn4Tu}

# A catalogue of one record in $work/cat, and a copy in $work/Łukasz/tavric
# (made beside it: kdb cannot name that folder either).
mkdir -p "$work/cat/data" "$work/Łukasz"
"$kdb" catalogue "$work/cat" -p "$password" >/dev/null
"$kdb" append "$work/cat/data.kdb" -p "$password" number=1 fileName=1.png category=0 description=x common=false >/dev/null
cp -r "$work/cat" "$work/Łukasz/tavric"
convert -size 120x90 xc:'#204080' "$work/cat/data/1.png"
mkdir -p "$work/home" "$work/Łukasz/home"
cp "$program" "$work/tavric"

cat > "$work/drive.sh" <<'DRIVE'
set -u
source "$E2E_LIB"
work=$1
export TAVRIC_MESSAGE_BOX_ANSWER=1
fail=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected $2, got $3"; fail=1; fi
}
# run NAME DIR HOME ARGS...: tavric in DIR with HOME, until it ends or its window shows (then Escape);
# its exit status in $status ("window" when it showed one), its stderr in $work/NAME.err.
# The window shows after the start-up has opened the catalogue and said what failed.
run() {
  local name=$1 dir=$2 home=$3 wid
  shift 3
  (cd "$dir" && HOME="$home" XDG_CONFIG_HOME= XDG_DATA_HOME= exec "$work/tavric" "$@" > "$work/$name.out" 2> "$work/$name.err") &
  local pid=$!
  wid=$(wait_for_window '^Tavric图片管理器 V4.O$' $pid)
  if [ -n "$wid" ]; then
    xdotool key --window "$wid" Escape 2>/dev/null
    wait_for_exit $pid
    status=window
  else
    wait $pid
    status=$?
  fi
}
questionable() { find "$work" -name '*\?*' | wc -l; }

# The folder argument holds Ł.
run unheld "$work" "$work/home" "$work/Łukasz/tavric"
check "folder argument with Ł: refused" 1 "$status"
check "the message names the folder" 1 "$(grep -c "text: 无法使用图片目录：$work/U+0141ukasz/tavric" "$work/unheld.err")"
check "stderr names the folder" 1 "$(grep -c "cannot use the catalogue folder $work/Łukasz/tavric" "$work/unheld.err")"
run unheld-relative "$work/Łukasz" "$work/home" tavric
check "relative folder argument under Ł: refused" 1 "$status"
# No folder argument, the user's data folder under a home that holds Ł.
run unheld-home "$work" "$work/Łukasz/home"
check "data folder under a home with Ł: refused" 1 "$status"
check "its message names the data folder" 1 \
  "$(grep -c "text: 无法使用图片目录：$work/U+0141ukasz/home/.local/share/tavric" "$work/unheld-home.err")"
check "no folder named with ? made" 0 "$(questionable)"

# The folder argument in another letter case, and relative.
run upper "$work" "$work/home" "$work/CAT"
check "folder argument in capitals: the window" window "$status"
check "folder argument in capitals: the database opens" 0 "$(grep -c '无法打开数据库文件' "$work/upper.err")"
check "folder argument in capitals: no empty catalogue" 0 "$(grep -c 'holds no data.kdb' "$work/upper.err")"
run relative "$work" "$work/home" ./Cat/../cat
check "relative folder argument: the window" window "$status"
check "relative folder argument: the database opens" 0 "$(grep -c '无法打开数据库文件' "$work/relative.err")"
check "no data folder made in CAT" no "$([ -e "$work/CAT" ] && echo yes || echo no)"
echo "$fail" > "$work/fail.txt"
DRIVE

under_xvfb 200 1024x768 bash "$work/drive.sh" "$work"
exit "$(cat "$work/fail.txt" 2>/dev/null || echo 1)"
