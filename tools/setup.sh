#!/usr/bin/env bash
# Installs the Debian packages Kelvane needs to build and test, when any is missing.
#   need   the build, the tests and the manual page's checks (groff, man, mandoc);
#          clang-format and clang-tidy, which ./test runs over the sources;
#          PCRE2 for the searches' regular expressions;
#          the power-cut test's own file system (mkfs.ext4, mount);
#          the photographs' libraries (exiv2 and expat for their metadata, libchafa and
#          its glib for the pictures in cells, libjpeg-turbo, libpng, libtiff,
#          libwebp to decode them, and to make the tests' image files); and
#          for the photo benchmark the tools it measures against (exiv2,
#          chafa, exiftool)
#   lean   installed without the packages they only recommend: the print
#          spooler (CUPS) that an end-to-end test runs a scheduler of its own
#          from, without printer discovery, colour management or a desktop;
#          and what the benchmark (bench/, run by hand) compares with and
#          profiles with: sqlite3, ripgrep, valgrind and perf
set -euo pipefail
need=(cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libcsv-dev libpcre2-dev tmux clang libclang-rt-14-dev
      clang-format clang-tidy
      groff-base man-db mandoc
      e2fsprogs mount
      libexiv2-dev libexpat1-dev libchafa-dev libglib2.0-dev libjpeg62-turbo-dev libpng-dev libtiff-dev libwebp-dev
      exiv2 chafa libimage-exiftool-perl)
lean=(cups cups-client sqlite3 ripgrep valgrind linux-perf)

missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing_need < <(missing "${need[@]}")
mapfile -t missing_lean < <(missing "${lean[@]}")
if ((${#missing_need[@]} + ${#missing_lean[@]})); then
  echo "Installing: ${missing_need[*]} ${missing_lean[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  if ((${#missing_need[@]})); then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing_need[@]}"
  fi
  if ((${#missing_lean[@]})); then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing_lean[@]}"
  fi
fi
