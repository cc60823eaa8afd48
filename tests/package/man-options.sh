#!/usr/bin/env bash
# The manual page and --help agree: every option --help lists is described in the page's
# OPTIONS section, and every option the page names anywhere is one --help lists. The page
# also renders without a warning from man or groff.
# usage: man-options.sh VORANEX MANPAGE
set -euo pipefail
voranex=$1
page=$2

options_in() { grep -o -- '--[a-z][a-z0-9-]*' | sort -u; }

help_options=$("$voranex" --help | options_in)
# In roff a dash is written \- and each option of the section is the first line after a .TP.
described=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | grep -A1 '^\.TP' | grep '^\.B' | sed 's/\\-/-/g' | options_in)
mentioned=$(sed 's/\\-/-/g' "$page" | options_in)

failures=0
undescribed=$(comm -23 <(echo "$help_options") <(echo "$described"))
if [ -n "$undescribed" ]; then
  echo "FAIL: options of --help that the manual page's OPTIONS section does not describe:" $undescribed
  failures=1
fi
unknown=$(comm -13 <(echo "$help_options") <(echo "$mentioned"))
if [ -n "$unknown" ]; then
  echo "FAIL: options the manual page names that --help does not list:" $unknown
  failures=1
fi

warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "FAIL: the manual page renders with warnings:"
  echo "$warnings"
  failures=1
fi
[ "$failures" = 0 ] && echo "the manual page describes the $(echo "$help_options" | wc -l) options of --help"
exit "$failures"
