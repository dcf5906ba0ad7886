#!/usr/bin/env bash
# Adds picture files to a catalogue folder, the way the catalogue's own import
# does: record n gets the number n and the file name n.EXT, and the picture is
# copied into the picture folder under that name.
#
#   scripts/add-pictures.sh [-c CATEGORY] [-d DESCRIPTION] [--common] DIR FILE...
#
# DIR holds data.kdb and data/ (make one with: build/bin/kdb catalogue DIR).
# CATEGORY is the category value: 1, 2, ... the categories of 配置.ini in file
# order (default 1, the first; 0 is no category, a picture shown under none). Without -d a picture's description is its
# file name without the extension, so "开心 笑脸.jpg" is found by typing 开心.
# Run it while the catalogue is closed: the catalogue reads the records when it
# starts (the picker tavric-pick shows the added pictures at once).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${TAVRIC_BIN:-$top/build/bin}
limit=999

usage() {
  echo "usage: scripts/add-pictures.sh [-c CATEGORY] [-d DESCRIPTION] [--common] DIR FILE..." >&2
  exit 2
}

category=1
description=
fixed_description=false
common=false
while [[ $# -gt 0 ]]; do
  case $1 in
    -c) [[ $# -ge 2 && $2 =~ ^[0-9]+$ ]] || usage; category=$2; shift 2 ;;
    -d) [[ $# -ge 2 ]] || usage; description=$2; fixed_description=true; shift 2 ;;
    --common) common=true; shift ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
[[ $# -ge 2 ]] || usage
dir=$1
shift
[[ -f $dir/data.kdb ]] || { echo "add-pictures: $dir/data.kdb does not exist (make it with: $bin/kdb catalogue $dir)" >&2; exit 1; }
mkdir -p "$dir/data"

# The next record number follows the records already there. kdb opens the
# folder's data.kdb with the catalogue password setting.
records=$("$bin/kdb" info "$dir" | sed -n 's/^records: //p')
[[ $records =~ ^[0-9]+$ ]] || { echo "add-pictures: cannot read the record count of $dir/data.kdb" >&2; exit 1; }
files=$(find "$dir/data" -maxdepth 1 -type f | wc -l)

added=0
status=0
for file in "$@"; do
  # picinfo: 0 decoded, 3 damaged but shown as far as it could be decoded.
  picture_status=0
  "$bin/picinfo" "$file" >/dev/null 2>&1 || picture_status=$?
  if [[ $picture_status -ne 0 && $picture_status -ne 3 ]]; then
    echo "add-pictures: $file is not a picture the catalogue can show (JPEG, PNG, GIF, BMP, ICO, PCX); skipped" >&2
    status=1
    continue
  fi
  # The catalogue refuses to start with more than 999 files in its picture folder.
  if [[ $files -ge $limit ]]; then
    echo "add-pictures: $dir/data already holds $files files, the most the catalogue starts with; $file and the rest not added" >&2
    exit 1
  fi
  base=$(basename -- "$file")
  ext=
  [[ $base == *.* ]] && ext=.$(tr '[:upper:]' '[:lower:]' <<<"${base##*.}")
  text=$description
  $fixed_description || text=${base%.*}
  n=$((records + 1))
  cp -- "$file" "$dir/data/$n$ext"
  "$bin/kdb" append "$dir" number="$n" fileName="$n$ext" category="$category" \
    description="$text" common="$common" >/dev/null
  records=$n
  files=$((files + 1))
  added=$((added + 1))
done
echo "added $added pictures to $dir: $records in the catalogue"
exit $status
