#!/usr/bin/env bash
# Installs the Debian packages Kelvane needs to build and test, when any is missing.
set -euo pipefail
need=(cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libcsv-dev tmux clang libclang-rt-14-dev)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
