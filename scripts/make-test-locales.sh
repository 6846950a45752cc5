#!/usr/bin/env bash
# Generates the en_US.UTF-8 and ja_JP.UTF-8 locales that the tests of both languages run
# under (a fresh Debian machine has none). Safe to run again: it makes only what is missing.
set -euo pipefail

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
for locale in en_US ja_JP; do
  if ! locale -a 2>/dev/null | grep -qix "${locale}.utf-\?8"; then
    echo "Generating the locale ${locale}.UTF-8" >&2
    "${sudo_cmd[@]}" localedef -i "$locale" -f UTF-8 "${locale}.UTF-8"
  fi
done
