#!/usr/bin/env bash
# Installs what building and testing need, only where it is missing:
# Debian packages (apt) and the interface's npm packages (npm ci).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake ninja-build pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libsqlite3-dev nlohmann-json3-dev
  libcurl4-openssl-dev libsodium-dev libtag1-dev libavformat-dev libavcodec-dev libavutil-dev
  libswresample-dev ffmpeg libzip-dev libexpat1-dev libx11-dev libxtst-dev libblkid-dev libbrotli-dev
  libgtest-dev libgmock-dev
  python3-openpyxl xlsx2csv
  xvfb xauth openbox webkit2gtk-driver imagemagick dbus xclip xdotool
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  clang libclang-rt-14-dev sqlite3 nodejs npm
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js may come from outside Debian's packages; only ask apt for it when there is none.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
read -r -a missing <<<"${missing[*]}"
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

cd "$here/interface"
stamp=node_modules/.package-lock.json
if [ ! -f "$stamp" ] || [ package-lock.json -nt "$stamp" ]; then
  npm ci --no-audit --no-fund
fi
