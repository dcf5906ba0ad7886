#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Tavric needs.
# Idempotent: says nothing and touches nothing when all of them are there.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config ccache dpkg-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-qpa-plugins libx11-dev
  libjpeg62-turbo-dev libpng-dev zlib1g-dev nettle-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgif-dev imagemagick libmagickcore-6.q16-dev
  fonts-wqy-zenhei xvfb xauth xdotool xclip x11-utils
  unicode-data
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
