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
ORT_NPM_VERSION=1.30.0
CACHE_ROOT="${XDG_CACHE_HOME:-$HOME/.cache}/transvelor"
ORT_DIR="$CACHE_ROOT/onnxruntime"
mkdir -p "$ORT_DIR"

if [ ! -f "$ORT_DIR/include/onnxruntime_c_api.h" ]; then
  echo "install-deps: fetching ONNX Runtime headers"
  APT_STATE="$CACHE_ROOT/apt-trixie"
  mkdir -p "$APT_STATE/lists/partial" "$APT_STATE/archives/partial" "$APT_STATE/etc/preferences.d"
  # Reuse the mirror the machine is already configured with; only the suite differs.
  uri=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1=="deb" && $0 !~ /security/ {for(i=2;i<=NF;i++) if ($i ~ /:\/\//) {print $i; exit}}' /etc/apt/sources.list)
  fi
  if [ -z "$uri" ]; then
    echo "install-deps: no Debian mirror found in the apt sources" >&2
    exit 1
  fi
  echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri trixie main" > "$APT_STATE/etc/sources.list"
  APT_OPTS=(
    -o Dir::State="$APT_STATE"
    -o Dir::State::Lists="$APT_STATE/lists"
    -o Dir::State::status=/dev/null
    -o Dir::Cache="$APT_STATE"
    -o Dir::Cache::archives="$APT_STATE/archives"
    -o Dir::Etc::SourceList="$APT_STATE/etc/sources.list"
    -o Dir::Etc::SourceParts=/dev/null
    -o Dir::Etc::PreferencesParts="$APT_STATE/etc/preferences.d"
    -o APT::Architecture=amd64
    -o Debug::NoLocking=1
    -o APT::Sandbox::User=root
  )
  apt-get "${APT_OPTS[@]}" -qq update >/dev/null
  work=$(mktemp -d)
  (cd "$work" && apt-get "${APT_OPTS[@]}" -qq download libonnxruntime-dev >/dev/null)
  deb=$(ls "$work"/libonnxruntime-dev_*.deb | head -n 1)
  dpkg-deb -x "$deb" "$work/x"
  hdr=$(dirname "$(find "$work/x" -name onnxruntime_c_api.h | head -n 1)")
  mkdir -p "$ORT_DIR/include"
  cp -r "$hdr"/. "$ORT_DIR/include/"
  rm -rf "$work"
fi

if [ ! -f "$ORT_DIR/lib/libonnxruntime.so.1" ]; then
  echo "install-deps: fetching the ONNX Runtime library"
  work=$(mktemp -d)
  (cd "$work" && npm pack --silent "onnxruntime-node@$ORT_NPM_VERSION" >/dev/null 2>&1)
  tgz=$(ls "$work"/onnxruntime-node-*.tgz | head -n 1)
  tar -xzf "$tgz" -C "$work" package/bin/napi-v6/linux/x64/libonnxruntime.so.1
  mkdir -p "$ORT_DIR/lib"
  cp "$work/package/bin/napi-v6/linux/x64/libonnxruntime.so.1" "$ORT_DIR/lib/"
  ln -sf libonnxruntime.so.1 "$ORT_DIR/lib/libonnxruntime.so"
  rm -rf "$work"
fi
