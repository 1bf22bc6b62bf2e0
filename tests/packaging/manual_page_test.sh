#!/usr/bin/env bash
# The manual page as a reader gets it.
#   manual_page_test.sh lint PAGE          renders without a warning from groff,
#                                          mandoc or man
#   manual_page_test.sh usage PAGE BINARY  the page and BINARY --help name the
#                                          same environment and every option
set -uo pipefail
what="$1" page="$2"
fail() { echo "FAIL: $*"; status=1; }
status=0

# The page as man shows it, without its bold and underline.
rendered() { MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx; }

case "$what" in
  lint)
    out="$(groff -ww -man -z "$page" 2>&1)" || fail "groff exited $?"
    [ -z "$out" ] || fail "groff warns: $out"
    out="$(mandoc -T lint -W warning "$page" 2>&1)" || fail "mandoc exited $?"
    [ -z "$out" ] || fail "mandoc warns: $out"
    out="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)" || fail "man exited $?"
    [ -z "$out" ] || fail "man warns: $out"
    text="$(rendered)"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS PRINTING ENVIRONMENT FILES "EXIT STATUS"; do
      grep -qx "$section" <<<"$text" || fail "no section $section"
    done
    ;;
  usage)
    binary="$3"
    usage="$("$binary" --help)" || fail "--help exited $?"
    text="$(rendered)"
    environment="$(sed -n '/^ENVIRONMENT$/,/^[A-Z]/p' <<<"$text")"
    options="$(sed -n '/^OPTIONS$/,/^[A-Z]/p' <<<"$text")"
    for name in KELVANE_PRINTER LPDEST PRINTER NO_COLOR ESCDELAY; do
      grep -qw -- "$name" <<<"$usage" || fail "--help does not name $name"
      grep -qw -- "$name" <<<"$environment" || fail "the page's ENVIRONMENT does not name $name"
    done
    # Every option the usage offers is explained on the page.
    for option in $(grep -oE '(^|[[ ])--?[a-z][a-z-]*' <<<"$usage" | tr -d '[ ' | sort -u); do
      grep -qE -- "(^| )$option( |$)" <<<"$options" || fail "the page's OPTIONS does not explain $option"
    done
    for file in '*.VQD' 'DATA.VQD' '$$$$$$$$.$$$' '*.QXS' 'LPT1.TXT'; do
      grep -qF -- "$file" <<<"$text" || fail "the page does not name $file"
    done
    ;;
  *)
    fail "unknown check $what"
    ;;
esac
exit "$status"
