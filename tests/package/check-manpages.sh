#!/usr/bin/env bash
# Checks the manual pages as man, groff and lexgrog read them: no warning from either, a NAME
# line that lexgrog finds, a date in .TH, and at any width from 20 to 120 columns, on a UTF-8
# terminal and on a plain ASCII one (LANG=C, as over ssh), no name with a hyphen in it (a
# command, an effect, an option) broken across two lines.
# Usage: check-manpages.sh PAGE.1...
set -euo pipefail
. "$(dirname "$0")/scratch.sh"

for page in "$@"; do
  name=$(basename "$page")
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$name: man warns: $warnings"
  warnings=$(groff -ww -z -man -Tutf8 "$page" 2>&1)
  [ -z "$warnings" ] || fail "$name: groff warns: $warnings"
  lexgrog "$page" >/dev/null || fail "$name: lexgrog finds no NAME line"
  grep -Eq '^\.TH [^ ]+ 1 "[0-9]{4}-[0-9]{2}-[0-9]{2}" ' "$page" || fail "$name: .TH carries no date"

  for locale in C C.UTF-8; do
    render() { LC_ALL=$locale MANWIDTH=$1 man -l "$page" 2>/dev/null | col -b; }
    names=$(render 1000 | grep -oE '[[:alnum:]-]*[[:alnum:]]-[[:alnum:]][[:alnum:]-]*' | sort -u)
    for width in $(seq 20 120); do
      # Each line's last word with the next line's first, joined as a broken word would be.
      broken=$(render "$width" | awk '
        { if (last ~ /[[:alnum:]]-$/ && NF > 0) { print last $1; print substr(last, 1, length(last) - 1) $1 }
          last = NF > 0 ? $NF : "" }' | grep -Fxf <(echo "$names") || true)
      [ -z "$broken" ] ||
        fail "$name: under $locale at $width columns a line breaks inside $(echo $broken)"
    done
  done
done
echo "check-manpages: $# pages render cleanly and keep every name whole"
