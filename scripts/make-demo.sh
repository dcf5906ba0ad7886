#!/usr/bin/env bash
# Builds the demo catalogue: scripts/make-demo.sh BUILD_DIR DEMO_DIR
# DEMO_DIR becomes a program directory: the tavric program, data.kdb with 45
# records, the picture folder data/ (45 drawn pictures in every format the
# catalogue reads, four of them animated GIFs, and the welcome picture 001.jpg)
# and 配置.ini with three categories. Everything is drawn here with ImageMagick
# and written with the project's own kdb; nothing is downloaded.
set -euo pipefail
build=$1
demo=$2
top=$(cd "$(dirname "$0")/.." && pwd)
font=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc

rm -rf "$demo"
mkdir -p "$demo"
cp "$build/bin/tavric" "$demo/tavric"
"$build/bin/kdb" catalogue "$demo" >/dev/null
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT

# The categories, in the order that gives them the values 1, 2 and 3. The file
# is GBK; section and value are the name with seven spaces on either side.
categories=(表情 动物 问候)
for name in "${categories[@]}"; do
  padded="       $name       "
  printf '[%s]\r\n项目文本=%s\r\n' "$padded" "$padded"
done | iconv -f UTF-8 -t GBK > "$demo/配置.ini"

# One picture a line: format, background colour, what is drawn, category value,
# common mark (y/n), description. A format "anim" is an animated GIF.
pictures=(
  "jpg gold happy 1 y 开心 笑脸"
  "png orange laugh 1 n 开心 大笑 哈哈"
  "anim khaki blink 1 y 眨眼 笑脸 动图"
  "bmp tomato angry 1 n 生气 哼"
  "ico skyblue surprised 1 n 惊讶 什么"
  "pcx lightsteelblue sad 1 n 哭了 难过"
  "jpg lightpink cat 2 y 开心的猫"
  "png salmon cat 2 n 生气的猫"
  "gif midnightblue cat 2 n 猫 晚安"
  "jpg wheat dog 2 n 小狗 开心 摇尾巴"
  "png lightgray dog 2 n 小狗 难过"
  "anim tomato cheer 3 n 加油 打气 动图"
  "jpg lightyellow sun 3 y 早安 太阳"
  "png midnightblue moon 3 n 晚安 月亮"
  "bmp palegreen heart 3 n 谢谢 鞠躬"
  "jpg lightgreen star 1 y 点赞 好的 OK"
  "png lightcyan happy 3 n Hello 你好"
  "gif gold star 1 n 666 厉害"
  "jpg silver meh 1 n 无语"
  "png mistyrose shy 1 n 害羞 脸红"
  "pcx lavender cat 2 n 猫 睡觉"
  "jpg honeydew panda 2 n 熊猫 吃竹子"
  "anim plum cat 2 n 小猫 跳舞 动图"
  "ico pink rabbit 2 n 兔子 开心"
  "jpg pink heart 3 y 生日快乐"
  "png red star 3 n 新年快乐"
  "jpg orange cheer 3 n 加油 你最棒"
  "bmp lightblue sad 1 n 哭了 大哭"
  "png aquamarine surprised 1 n 惊讶 吓一跳"
  "jpg navy moon 3 n 晚安 好梦"
  "png lightyellow sun 3 n 早安 打卡"
  "anim gold spin 1 n 开心 转圈 动图"
  "jpg burlywood dog 2 n 小狗 生气"
  "png thistle cat 2 n 猫 疑惑 什么"
  "jpg palegoldenrod heart 3 n 谢谢 老板"
  "png lightgreen star 3 n ok 收到"
  "jpg gainsboro meh 1 n 无聊 发呆"
  "pcx lightsteelblue sleepy 1 n 累了 睡觉"
  "jpg lightskyblue bird 2 n 鸭子 路过"
  "png powderblue bird 2 n 企鹅 打招呼"
  "jpg peachpuff happy 3 n 再见 拜拜"
  "bmp greenyellow star 1 n 点赞 厉害"
  "jpg lightcyan sad 1 n 冷 发抖"
  "png moccasin laugh 1 n 好饿 吃饭"
  "jpg gold heart 3 y 欢迎 你好"
)

# ImageMagick drawing arguments for a 200 x 150 picture: args draws the emblem
# around (100+dx, 62), words the caption along the bottom.
draw() {
  local what=$1 caption=$2 dx=${3:-0} eyes=${4:-open}
  local x=$((100 + dx)) l=$((86 + dx)) r=$((114 + dx))
  local face=(-fill lightyellow -stroke black -strokewidth 2 -draw "circle $x,62 $x,22")
  local open=(-fill black -stroke none -draw "circle $l,54 $l,49" -draw "circle $r,54 $r,49")
  local shut=(-fill none -stroke black -strokewidth 2 -draw "line $((l - 5)),54 $((l + 5)),54"
              -draw "line $((r - 5)),54 $((r + 5)),54")
  local look=("${open[@]}")
  [[ $eyes == shut ]] && look=("${shut[@]}")
  local smile=(-fill none -stroke black -strokewidth 3 -draw "arc $((x - 18)),58 $((x + 18)),86 20,160")
  args=()
  case $what in
    happy|blink|spin) args=("${face[@]}" "${look[@]}" "${smile[@]}") ;;
    laugh) args=("${face[@]}" "${open[@]}" -fill firebrick -stroke black -draw "ellipse $x,72 18,14 0,180"
                 -draw "line $((x - 18)),72 $((x + 18)),72") ;;
    angry) args=("${face[@]}" "${open[@]}" -stroke black -strokewidth 3 -draw "line $((l - 8)),40 $((l + 6)),47"
                 -draw "line $((r + 8)),40 $((r - 6)),47" -draw "line $((x - 12)),84 $((x + 12)),84") ;;
    surprised) args=("${face[@]}" "${open[@]}" -fill black -stroke none -draw "ellipse $x,82 7,10 0,360") ;;
    sad) args=("${face[@]}" "${open[@]}" -fill none -stroke black -strokewidth 3
               -draw "arc $((x - 16)),76 $((x + 16)),100 200,340" -fill deepskyblue -stroke none
               -draw "ellipse $((l - 2)),68 3,7 0,360") ;;
    meh) args=("${face[@]}" "${shut[@]}" -stroke black -strokewidth 3 -draw "line $((x - 14)),82 $((x + 14)),82") ;;
    shy) args=("${face[@]}" "${open[@]}" "${smile[@]}" -fill hotpink -stroke none
               -draw "ellipse $((l - 6)),70 8,5 0,360" -draw "ellipse $((r + 6)),70 8,5 0,360") ;;
    sleepy) args=("${face[@]}" "${shut[@]}" -stroke black -strokewidth 2 -draw "ellipse $x,82 6,4 0,360"
                  -fill black -stroke none -font "$font" -pointsize 20 -draw "text $((x + 40)),30 'Z z'") ;;
    cat) args=(-fill orange -stroke black -strokewidth 2
               -draw "polygon $((x - 36)),44 $((x - 30)),10 $((x - 8)),26"
               -draw "polygon $((x + 36)),44 $((x + 30)),10 $((x + 8)),26"
               -fill orange -draw "circle $x,62 $x,24" "${look[@]}" -fill pink -stroke black -strokewidth 1
               -draw "polygon $((x - 5)),66 $((x + 5)),66 $x,72" -stroke black -strokewidth 1
               -draw "line $((x - 34)),68 $((x - 12)),70" -draw "line $((x + 34)),68 $((x + 12)),70") ;;
    dog) args=(-fill sienna -stroke black -strokewidth 2 -draw "ellipse $((x - 38)),58 12,26 0,360"
               -draw "ellipse $((x + 38)),58 12,26 0,360" -fill tan -draw "circle $x,62 $x,24" "${open[@]}"
               -fill black -draw "ellipse $x,70 7,5 0,360" "${smile[@]}") ;;
    panda) args=(-fill black -stroke none -draw "circle $((x - 30)),30 $((x - 30)),16"
                 -draw "circle $((x + 30)),30 $((x + 30)),16" -fill white -stroke black -strokewidth 2
                 -draw "circle $x,62 $x,24" -fill black -stroke none -draw "ellipse $l,56 9,12 0,360"
                 -draw "ellipse $r,56 9,12 0,360" -fill white -draw "circle $l,54 $l,51"
                 -draw "circle $r,54 $r,51" -fill black -draw "ellipse $x,72 6,4 0,360") ;;
    rabbit) args=(-fill white -stroke black -strokewidth 2 -draw "ellipse $((x - 16)),20 8,24 0,360"
                  -draw "ellipse $((x + 16)),20 8,24 0,360" -draw "circle $x,66 $x,34" "${open[@]}"
                  -fill pink -draw "circle $x,72 $x,68") ;;
    bird) args=(-fill white -stroke black -strokewidth 2 -draw "circle $x,62 $x,22" "${open[@]}"
                -fill orange -stroke black -draw "polygon $((x - 14)),68 $((x + 14)),68 $x,84") ;;
    sun) args=(-stroke orange -strokewidth 4 -draw "line $((x - 52)),62 $((x + 52)),62"
               -draw "line $x,8 $x,116" -draw "line $((x - 38)),24 $((x + 38)),100"
               -draw "line $((x + 38)),24 $((x - 38)),100" -fill yellow -stroke orange
               -draw "circle $x,62 $x,30" "${open[@]}" "${smile[@]}") ;;
    moon) args=(-fill lightyellow -stroke none -draw "circle $x,62 $x,22" -fill midnightblue
                -draw "circle $((x + 18)),52 $((x + 18)),18" -fill white -draw "circle $((x + 50)),24 $((x + 50)),22"
                -draw "circle $((x - 56)),30 $((x - 56)),28" -draw "circle $((x + 60)),96 $((x + 60)),94") ;;
    heart) args=(-fill crimson -stroke darkred -strokewidth 2 -draw "circle $((x - 18)),50 $((x - 18)),30"
                 -draw "circle $((x + 18)),50 $((x + 18)),30" -stroke none
                 -draw "polygon $((x - 37)),56 $((x + 37)),56 $x,100") ;;
    star) args=(-fill gold -stroke darkorange -strokewidth 2
                -draw "polygon $x,18 $((x + 11)),48 $((x + 42)),48 $((x + 17)),66 $((x + 26)),98 $x,78 $((x - 26)),98 $((x - 17)),66 $((x - 42)),48 $((x - 11)),48") ;;
    cheer) args=(-fill white -stroke black -strokewidth 2 -draw "roundrectangle $((x - 40)),22 $((x + 40)),100 12,12"
                 -fill red -stroke none -font "$font" -pointsize 40 -draw "text $((x - 40)),78 '加油'") ;;
  esac
  local ink=black
  case $what in moon) ink=white ;; esac
  words=(-stroke none -fill "$ink" -font "$font" -pointsize 22 -gravity south -annotate +0+8 "$caption")
}

n=0
for line in "${pictures[@]}"; do
  read -r format colour what category common description <<<"$line"
  n=$((n + 1))
  caption=${description% 动图}
  ext=$format
  [[ $format == anim ]] && ext=gif
  target=$frames/picture.$ext
  case $format in
    anim)
      # Four frames: the emblem blinks, moves, turns or changes colour.
      list=()
      for f in 0 1 2 3; do
        bg=$colour dx=0 eyes=open turn=0
        case $what in
          blink) [[ $f == 2 ]] && eyes=shut ;;
          cat) dx=$(( (f % 2) * 40 - 20 )) ;;
          spin) turn=$((f * 90)) ;;
          cheer) bg=$(echo "tomato gold seagreen deepskyblue" | cut -d' ' -f$((f + 1))) ;;
        esac
        draw "$what" "$caption" "$dx" "$eyes"
        convert -size 200x150 "xc:$bg" "${args[@]}" -virtual-pixel background -background "$bg" \
          -distort SRT "100,62 1 $turn" "${words[@]}" "$frames/$f.png"
        list+=("$frames/$f.png")
      done
      convert -delay 30 -loop 0 "${list[@]}" "$target" ;;
    ico)
      draw "$what" "$caption"
      convert -size 200x150 "xc:$colour" "${args[@]}" "${words[@]}" -resize 128x96 "$target" ;;
    bmp)
      # Plain 24-bit rows (ImageMagick's default BMP has bit fields).
      draw "$what" "$caption"
      convert -size 200x150 "xc:$colour" "${args[@]}" "${words[@]}" -alpha off -type TrueColor "BMP3:$target" ;;
    *)
      draw "$what" "$caption"
      convert -size 200x150 "xc:$colour" "${args[@]}" "${words[@]}" -alpha off "$target" ;;
  esac
  # Record n and the file n.EXT, as the catalogue's import makes them.
  mark=()
  [[ $common == y ]] && mark=(--common)
  TAVRIC_BIN=$build/bin "$top/scripts/add-pictures.sh" -c "$category" -d "$description" "${mark[@]}" \
    "$demo" "$target" >/dev/null
  rm -f "$target"
done

# The welcome picture shown when the window opens (it fills the picture box).
convert -size 372x250 gradient:lightyellow-lightskyblue -font "$font" -fill darkred -pointsize 26 \
  -gravity north -annotate +0+18 "欢迎使用 Tavric 图片管理器" -fill black -pointsize 16 -gravity northwest \
  -annotate +24+74 "在左上的搜索框输入汉字找图，如：猫、开心" \
  -annotate +24+102 "点左边列表的一行，看它的图片" \
  -annotate +24+130 "点图片或“下一张”看下一张，也可按 ← →" \
  -annotate +24+158 "在任何程序里按 ↓ 键，也换到下一张" \
  -annotate +24+186 "用下面的面板把自己的图片加进来" \
  -fill gray30 -pointsize 13 -gravity south -annotate +0+10 "这是演示目录：$n 张图，三个分类" \
  -quality 92 "$demo/data/001.jpg"
echo "demo catalogue in $demo: $n pictures"
