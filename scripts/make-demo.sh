#!/usr/bin/env bash
# Builds a demo catalogue: scripts/make-demo.sh BUILD_DIR DEMO_DIR
# DEMO_DIR becomes a program directory: the tavric program, data.kdb with a few
# records, and the picture folder data/ with generated pictures.
set -euo pipefail
build=$1
demo=$2
kdb=$build/bin/kdb

rm -rf "$demo"
mkdir -p "$demo"
cp "$build/bin/tavric" "$demo/tavric"
"$kdb" catalogue "$demo"

descriptions=("开心 笑脸" "生气 猫" "加油 打气" "晚安 月亮" "谢谢 鞠躬" "哭了 难过" "点赞 好的" "惊讶 什么")
colours=(gold tomato seagreen midnightblue orchid steelblue darkorange slategray)
formats=(jpg png gif bmp jpg png gif pcx)
n=0
for i in "${!descriptions[@]}"; do
  n=$((i + 1))
  ext=${formats[$i]}
  name="$n.$ext"
  # BMP pictures are written as plain 24-bit rows (ImageMagick's default BMP has bit fields).
  target="$demo/data/$name"
  [[ $ext == bmp ]] && target="BMP3:$target"
  convert -size 240x180 "xc:${colours[$i]}" -fill white -draw "circle 120,90 120,30" \
    -fill black -pointsize 36 -annotate +95+105 "$n" -alpha off -type TrueColor "$target"
  category=$(( i % 3 ))
  common=$([[ $((i % 2)) -eq 0 ]] && echo true || echo false)
  # The folder stands for its data.kdb, opened with the catalogue password setting.
  "$kdb" append "$demo" number="$n" fileName="$name" category="$category" \
    description="${descriptions[$i]}" common="$common" >/dev/null
done
# The picture shown first.
cp "$demo/data/1.jpg" "$demo/data/001.jpg"
echo "demo catalogue in $demo: $n pictures"
