#!/usr/bin/env bash
# The demo catalogue and add-pictures.sh: make-demo.sh builds a catalogue whose
# records name files that exist and decode, in every format the catalogue
# reads, with animated GIFs, common marks, descriptions that share words and a
# GBK 配置.ini of three categories; add-pictures.sh numbers after the records
# already there, lower-cases the extension and skips what is not a picture.
set -euo pipefail
build=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kdb=$build/bin/kdb
picinfo=$build/bin/picinfo
password=${TAVRIC_DB_PASSWORD:-Pel1Vo2Ka3Mirn4Tu}
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }

demo=$work/demo
"$top/scripts/make-demo.sh" "$build" "$demo" >/dev/null
"$kdb" check "$demo/data.kdb" -p "$password" >/dev/null || { echo "FAIL: kdb check"; fail=1; }
"$kdb" dump "$demo/data.kdb" -p "$password" > "$work/dump.txt"
records=$(wc -l < "$work/dump.txt")
check "more than one page of 30 records ($records)" '[[ $records -gt 30 && $records -le 60 ]]'
check "welcome picture" '"$picinfo" "$demo/data/001.jpg" | grep -q "^format=jpeg "'
check "files: the records and 001.jpg" '[[ $(ls "$demo/data" | wc -l) -eq $((records + 1)) ]]'

formats=" " animated=0 common=0 n=0
while IFS= read -r line; do
  n=$((n + 1))
  name=$(sed -n 's/.*"fileName":"\([^"]*\)".*/\1/p' <<<"$line")
  check "record $n: number" 'grep -q "\"number\":\"$n\"" <<<"$line"'
  check "record $n: file $name is $n.EXT" '[[ $name == $n.* ]]'
  check "record $n: $name decodes" '"$picinfo" "$demo/data/$name" >/dev/null 2>&1'
  formats+="${name##*.} "
  [[ $line == *'"common":true'* ]] && common=$((common + 1))
  if [[ $name == *.gif ]] && [[ $("$picinfo" "$demo/data/$name" --frames 3 -o "$work/frame" | grep -c delay) -ge 2 ]]; then
    animated=$((animated + 1))
  fi
done < "$work/dump.txt"
for ext in jpg png gif bmp ico pcx; do check "a .$ext picture" '[[ $formats == *" $ext "* ]]'; done
check "animated GIFs ($animated)" '[[ $animated -ge 3 ]]'
check "common pictures ($common)" '[[ $common -ge 3 && $common -lt $records ]]'
# A search for a shared word finds several pictures.
for word in 猫 开心 晚安; do
  check "several descriptions with $word" '[[ $(grep -c "\"description\":\"[^\"]*$word" "$work/dump.txt") -ge 3 ]]'
done
ini=$(iconv -f GBK -t UTF-8 "$demo/配置.ini")
check "three padded category sections" '[[ $(grep -c "^\[       [^ ].*       \]" <<<"$ini") -eq 3 ]]'
check "项目文本 keys" '[[ $(grep -c "^项目文本=       [^ ].*       " <<<"$ini") -eq 3 ]]'

# add-pictures.sh on a catalogue that already has records.
own=$work/own
mkdir "$work/pictures"
cp "$demo/data/2.png" "$work/pictures/开心 大笑.PNG"
echo "not a picture" > "$work/pictures/notes.txt"
"$kdb" catalogue "$own" >/dev/null
"$kdb" append "$own/data.kdb" -p "$password" number=1 fileName=1.jpg category=0 description=a common=false >/dev/null
set +e
TAVRIC_BIN=$build/bin "$top/scripts/add-pictures.sh" -c 2 "$own" "$work/pictures/notes.txt" \
  "$work/pictures/开心 大笑.PNG" > /dev/null 2> "$work/err.txt"
status=$?
set -e
check "skipped file gives status 1" '[[ $status -eq 1 ]] && grep -q notes.txt "$work/err.txt"'
check "picture copied as 2.png" 'cmp -s "$work/pictures/开心 大笑.PNG" "$own/data/2.png"'
check "record 2" '"$kdb" dump "$own/data.kdb" -p "$password" | tail -1 | grep -q "\"number\":\"2\",\"fileName\":\"2.png\",\"category\":\"2\",\"description\":\"开心 大笑\",\"common\":false"'
# Without -c a picture goes into the first category (0 would be none).
TAVRIC_BIN=$build/bin "$top/scripts/add-pictures.sh" "$own" "$work/pictures/开心 大笑.PNG" > /dev/null
check "record 3 in category 1" '"$kdb" dump "$own/data.kdb" -p "$password" | tail -1 | grep -q "\"number\":\"3\",\"fileName\":\"3.png\",\"category\":\"1\""'
exit $fail
