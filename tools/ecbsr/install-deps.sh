#!/usr/bin/env bash
# Python tooling and pictures of the super-resolution trainer, from Debian (no other package index).
set -euo pipefail
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
$sudo_cmd apt-get install -y --no-install-recommends \
  python3-torch python3-onnx python3-numpy python3-skimage python3-pil ffmpeg \
  gnome-backgrounds mate-backgrounds plasma-workspace-wallpapers \
  lomiri-wallpapers-16.04 lomiri-wallpapers-20.04
