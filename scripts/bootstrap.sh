#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing; `--web` adds the browser
# build's. Safe to run again; prints what it installs. Needs root (or sudo) only when something
# is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  nlohmann-json3-dev libglm-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  python3
  # the balancing plots (tools/balance/plot.py)
  python3-matplotlib
  # {fmt} (header-only): the save's float text, the same on every platform
  libfmt-dev
  # the fuzz build: clang with libFuzzer and the sanitizer runtimes, llvm-symbolizer for stacks
  clang-16 libclang-rt-16-dev llvm-16
  # the window build: GLFW, OpenGL ES, stb (fonts, PNG), DejaVu, OpenAL Soft; Xvfb for its tests
  libglfw3-dev libx11-dev libgles-dev libegl-dev libstb-dev fonts-dejavu-core libopenal-dev
  # Mesa: software GL where there is no GPU (CI, Xvfb)
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  xvfb xauth
  # the window's life-cycle test: a small window manager (with the core X fonts) to minimise
  # the window, and xdotool to ask it
  twm xfonts-base xdotool
)

# The browser build and its tests (`make web`, `make test-web`): Emscripten (node-acorn comes
# with it), fontTools to cut the fonts down, brotli for the size report, Chromium, and npm
# unless node brought its own.
if [ "${1:-}" = "--web" ]; then
  web_packages=(emscripten node-acorn python3-fonttools python3-brotli chromium)
  if ! command -v npm >/dev/null 2>&1; then web_packages+=(npm); fi
  packages+=("${web_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "bootstrap: all build packages present"
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "bootstrap: done"
