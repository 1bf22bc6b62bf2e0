#!/usr/bin/env bash
# cmake --install puts the program in PREFIX/bin and its manual page in
# PREFIX/share/man/man1, where man finds it, and nothing else.
#   install_test.sh BUILD_DIR PAGE
set -uo pipefail
build="$1" page="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; status=1; }
status=0

out="$(cmake --install "$build" --prefix "$prefix" 2>&1)" || { echo "$out"; fail "cmake --install exited"; exit 1; }
installed="$(cd "$prefix" && find . -type f -o -type l | sort)"
expected="$(printf '%s\n' ./bin/kelvane ./share/man/man1/kelvane.1)"
[ "$installed" = "$expected" ] || fail "installed files are:"$'\n'"$installed"$'\n'"not:"$'\n'"$expected"

version="$("$prefix/bin/kelvane" --version 2>&1)" || fail "the installed kelvane --version exited $?"
[ "$version" = "Kelvane 1.0" ] || fail "the installed kelvane --version says: $version"
cmp -s "$page" "$prefix/share/man/man1/kelvane.1" || fail "the installed page differs from $page"
found="$(MANPATH="$prefix/share/man" man -w kelvane 2>&1)" || fail "man -w kelvane exited $?"
[ "$found" = "$prefix/share/man/man1/kelvane.1" ] || fail "man finds: $found"
exit "$status"
