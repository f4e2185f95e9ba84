#!/usr/bin/env bash
# Installs whatever Brimhold needs to build, test and run that is not on this
# machine yet (Debian 12). Uses sudo when not run as root.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libssl-dev openssl libcurl4-openssl-dev nlohmann-json3-dev libsqlite3-dev sqlite3
  # libbox2d-dev: only the weapons benchmark measures against Box2D; the game never links it
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libbox2d-dev
  python3
  fontconfig libfontconfig-dev fonts-noto-cjk fonts-noto-core fonts-dejavu-core
  xvfb xauth
  # python3-matplotlib: tools/plot_progress.py draws an --autoplay report's progress
  python3-matplotlib
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
