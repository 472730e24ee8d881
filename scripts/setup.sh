#!/usr/bin/env bash
# Installs, on Debian 12, whatever the build and the tests need and the
# machine lacks. Safe to run again: present packages are left alone.
set -euo pipefail

packages=(g++ cmake make googletest libgtest-dev libbenchmark-dev nlohmann-json3-dev
          libfmt-dev libfast-float-dev emscripten chromium)
# clang with its runtime libraries for libFuzzer and the sanitizers.
packages+=(clang libclang-rt-14-dev)
# The desktop program (GTK 3, WebKitGTK, Brotli, sound through GStreamer),
# its real-window test (Xvfb, xdotool, xwininfo, ImageMagick, and a window
# manager, openbox, that answers fullscreen requests) and the offline
# worker's test certificate (openssl).
packages+=(pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev gstreamer1.0-plugins-good
           xvfb xauth xdotool x11-utils imagemagick openbox openssl)
# The board server: HTTP on Boost.Beast and Asio (header-only in Debian's
# Boost), SQLite and PostgreSQL (libpqxx; the server package for its tests
# and benchmark), HMAC-SHA256 for its tickets from OpenSSL's libcrypto, and
# the page's files compressed with Brotli (above) and zlib.
packages+=(libboost-dev libsqlite3-dev libpqxx-dev postgresql libssl-dev zlib1g-dev)
# Node.js and npm come with the machine (a newer Node than Debian's); take
# Debian's only where there is none, since the two packagings conflict.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
