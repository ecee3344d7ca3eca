#!/usr/bin/env bash
# Installs every system package the build, the tests and the benchmarks need,
# plus ONNX Runtime (headers and runtime) into a cache folder outside the checkout.
# Idempotent and quiet when everything is already present.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git lld
  clang libclang-rt-14-dev
  # Qt 5.15
  qtbase5-dev qtbase5-private-dev qtdeclarative5-dev qtmultimedia5-dev
  qttools5-dev qttools5-dev-tools libqt5svg5-dev libqt5opengl5-dev
  qtquickcontrols2-5-dev qml-module-qtquick2 qml-module-qtquick-controls2
  libqt5multimedia5-plugins libqt5sql5-sqlite
  # Boost, logging, USB
  libboost-dev libboost-thread-dev libboost-system-dev
  libgoogle-glog-dev libgflags-dev libusb-1.0-0-dev
  # FFmpeg 5.1 libraries and the ffmpeg program (test fixtures, benchmarks)
  libavformat-dev libavcodec-dev libavfilter-dev libswscale-dev
  libswresample-dev libavutil-dev libavdevice-dev ffmpeg
  # character sets of subtitle files
  libuchardet-dev
  # one-call inflate for the common PNG pictures; zlib reads their colour profiles as libavcodec does
  libdeflate-dev zlib1g-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # headless display, OpenGL, fonts for screenshots
  xvfb xauth libgl1-mesa-dri libegl1 fonts-dejavu-core
  # ONNX Runtime fetch
  ca-certificates binutils xz-utils zstd
)
# npm may come with a nodejs package of its own; Debian's npm only when none is there.
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- ONNX Runtime --------------------------------------------------------
# Kept in the checkout's .cache/ (ignored by git), outside every build tree, so deleting a build
# tree or configuring another finds it again, and so does every other user of the checkout. A
# copy in the user's own cache spares another clone of the same user the download. Nothing is
# used unchecked: both downloads must match the checksums pinned here, and the files they give,
# wherever they are found, the list in cmake/onnxruntime.sha256 (CMake checks it again).
ORT_VERSION=1.30.0   # as in cmake/FindOnnxRuntime.cmake
# The library: the Linux x64 build inside the onnxruntime-node package.
ORT_NPM_SHA256=6e3390d6b783e7be946fad629292799da28d0b42f84856e50d2c1b0383291e75
# The C and C++ headers: Debian's libonnxruntime-dev (the API is versioned, older headers fit).
ORT_DEV_DEB=pool/main/o/onnxruntime/libonnxruntime-dev_1.21.0+dfsg-1_amd64.deb
ORT_DEV_DEB_SHA256=14f7d959d5deacbcf1504830d4189f91fc67382b399ed9ae9d3aa9c4050ced08

ROOT=$(cd "$(dirname "$0")/.." && pwd)
ORT_SUMS="$ROOT/cmake/onnxruntime.sha256"
ORT_DIR="$ROOT/.cache/onnxruntime-$ORT_VERSION"
USER_ORT_DIR="${XDG_CACHE_HOME:-$HOME/.cache}/transvelor/onnxruntime-$ORT_VERSION"

ort_verified() {
  [ -f "$1/lib/libonnxruntime.so.1" ] && (cd "$1" && sha256sum --quiet --strict -c "$ORT_SUMS" >/dev/null 2>&1)
}
sha256_matches() {
  echo "$2  $1" | sha256sum --quiet --strict -c - >/dev/null 2>&1
}
# Copies a verified tree to $2 through a temporary folder beside it, so $2 is whole or absent.
ort_place() {
  local tmp
  mkdir -p "$(dirname "$2")" && tmp=$(mktemp -d "$2.XXXXXX") && cp -R "$1"/. "$tmp"/ &&
    chmod 755 "$tmp" && ort_verified "$tmp" && rm -rf "$2" && mv "$tmp" "$2" || { rm -rf "${tmp:-}"; return 1; }
}

ort_fetch() {
  local work=$1 uri=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1=="deb" && $0 !~ /security/ {for(i=2;i<=NF;i++) if ($i ~ /:\/\//) {print $i; exit}}' /etc/apt/sources.list)
  fi
  uri=${uri:-http://deb.debian.org/debian}

  echo "install-deps: fetching the ONNX Runtime headers"
  /usr/lib/apt/apt-helper -qq download-file "${uri%/}/$ORT_DEV_DEB" "$work/dev.deb" "SHA256:$ORT_DEV_DEB_SHA256" >/dev/null 2>&1 || true
  if ! sha256_matches "$work/dev.deb" "$ORT_DEV_DEB_SHA256"; then
    echo "install-deps: ${uri%/}/$ORT_DEV_DEB is missing or does not match its SHA-256" >&2
    return 1
  fi
  dpkg-deb -x "$work/dev.deb" "$work/deb"
  mkdir -p "$work/ort/include" "$work/ort/lib"
  cp -R "$work/deb/usr/include/onnxruntime"/. "$work/ort/include/"

  echo "install-deps: fetching the ONNX Runtime library"
  (cd "$work" && npm pack --silent "onnxruntime-node@$ORT_VERSION" >/dev/null 2>&1) || true
  local tgz="$work/onnxruntime-node-$ORT_VERSION.tgz"
  if ! sha256_matches "$tgz" "$ORT_NPM_SHA256"; then
    echo "install-deps: onnxruntime-node@$ORT_VERSION is missing or does not match its SHA-256" >&2
    return 1
  fi
  tar -xzf "$tgz" -C "$work" package/bin/napi-v6/linux/x64/libonnxruntime.so.1
  mv "$work/package/bin/napi-v6/linux/x64/libonnxruntime.so.1" "$work/ort/lib/"
  ln -s libonnxruntime.so.1 "$work/ort/lib/libonnxruntime.so"
  if ! ort_verified "$work/ort"; then
    echo "install-deps: the ONNX Runtime files do not match $ORT_SUMS" >&2
    return 1
  fi
}

if ! ort_verified "$ORT_DIR"; then
  if ort_verified "$USER_ORT_DIR" && ort_place "$USER_ORT_DIR" "$ORT_DIR"; then
    echo "install-deps: ONNX Runtime copied from $USER_ORT_DIR"
  else
    mkdir -p "$ROOT/.cache"
    work=$(mktemp -d "$ROOT/.cache/onnxruntime-fetch.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    ort_fetch "$work"
    ort_place "$work/ort" "$ORT_DIR"
    # Best effort: the user's cache may be read-only or full.
    ort_place "$work/ort" "$USER_ORT_DIR" 2>/dev/null || true
    rm -rf "$work"
    trap - EXIT
  fi
fi
