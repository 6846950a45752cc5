#!/usr/bin/env bash
# Checks the bash completion of orbelle-render as an interactive bash loads it: installed in a
# user's bash-completion folder, found by bash-completion on first use, and asked for words the
# way bash asks when Tab is pressed. Each effect's parameters and choices must be the program's
# own (as --list gives them); a table of command lines covers the rest.
# Usage: check-completion.sh COMPLETION_FILE ORBELLE_RENDER
set -euo pipefail
completion=$1
render=$2

. "$(dirname "$0")/scratch.sh"
[ -r /usr/share/bash-completion/bash_completion ] || fail "bash-completion is not installed"

mkdir -p "$work/home" "$work/data/bash-completion/completions" "$work/files/sub dir"
echo '. /usr/share/bash-completion/bash_completion' >"$work/home/.bashrc"
cp "$completion" "$work/data/bash-completion/completions/orbelle-render"
touch "$work/files/a b.wav" "$work/files/c.WAV" "$work/files/it's.wav" "$work/files/notes.txt" \
  "$work/files/take.flac.txt" "$work/files/song.FLAC"

# The words bash offers for the command line WORDS... (the last one being completed), one a line,
# sorted.
offered() {
  HOME=$work/home XDG_DATA_HOME=$work/data bash -i -c '
    cd "$1" && shift
    __load_completion orbelle-render || exit 3
    registered=$(complete -p orbelle-render) || exit 4
    function=${registered##*-F }
    function=${function%% *}
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    "$function" orbelle-render "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
    printf "%s\n" "${COMPREPLY[@]}"' bash "$work/files" "$@" >"$work/offered" 2>"$work/bash.log" ||
    fail "bash-completion did not load the completion for '$*': $(cat "$work/bash.log")"
  sed '/^$/d' "$work/offered" | sort
}

expect() {
  local wanted=$1
  shift
  local got
  offered "$@" >"$work/sorted"
  got=$(paste -sd '|' "$work/sorted")
  [ "$got" = "$wanted" ] || fail "'$*': offered '$got', not '$wanted'"
}

listing=$(LANG=en_US.UTF-8 "$render" --list)
effects=$(grep -v '^ ' <<<"$listing" | sort | paste -sd '|')
[ -n "$effects" ] || fail "orbelle-render --list names no effect"
general='--dry-run|--format|--help|--list|--list-presets|--output-dir|--preset|--quality|--quiet|--show-progress|--threads|--version'
files="a b.wav|c.WAV|it's.wav|song.FLAC|sub dir"

expect "$effects" orbelle-render ''
expect "$effects" orbelle-render --help ''
expect "$effects" orbelle-render -j 2 ''
expect "$effects" orbelle-render -j2 ''
expect "$effects" orbelle-render --threads=2 ''
expect 'image-move|image-rotate' orbelle-render ima
expect 'phase-invert' orbelle-render --list ph
expect "$effects" orbelle-render --help = ''
expect 'surround' orbelle-render --help = su
expect "$files" orbelle-render --help surround ''
expect 'left|right' orbelle-render image-rotate in.wav out.wav --direction ''
expect 'left|right' orbelle-render image-rotate --direction =
expect 'right' orbelle-render image-rotate --direction = r
expect '--delay1|--delay2|--delay3|--delay4|--delay5' orbelle-render street-echo a.wav b.wav --del
expect '--time' orbelle-render -j 2 hall-echo x.wav --ti
expect '--level' orbelle-render chorus --threads 4 --le
expect "$files" orbelle-render hall-echo ''
expect "$files" orbelle-render hall-echo --time 20 ''
expect "$files" orbelle-render hall-echo --quiet ''
expect "$files" orbelle-render hall-echo -S ''
expect "$files" orbelle-render hall-echo in.wav ''
expect "$files" orbelle-render hall-echo --output-dir out -- ''
expect 'sub dir' orbelle-render hall-echo --output-dir ''
expect 'sub dir' orbelle-render hall-echo --output-dir = ''
expect '' orbelle-render hall-echo --time ''
expect '' orbelle-render chorus -- --

# Every effect's parameters and every choice, as the program itself lists them.
effect=
choices=0
while IFS= read -r line; do
  if [[ $line != " "* ]]; then
    effect=$line
    parameters=$(sed -n "/^$effect\$/,/^[^ ]/{s/^  \(--[^ ]*\).*/\1/p}" <<<"$listing")
    wanted=$(printf '%s\n' $parameters ${general//|/ } | sort | paste -sd '|')
    expect "$wanted" orbelle-render "$effect" in.wav out.wav --
  elif [[ $line =~ ^\ \ (--[^ ]+)\ \ ([a-z]+)\ or\ ([a-z]+)\ \  ]]; then
    expect "$(printf '%s\n' "${BASH_REMATCH[2]}" "${BASH_REMATCH[3]}" | sort | paste -sd '|')" \
      orbelle-render "$effect" "${BASH_REMATCH[1]}" ''
    choices=$((choices + 1))
  fi
done <<<"$listing"
[ "$choices" -gt 0 ] || fail "orbelle-render --list shows no parameter with choices"
echo "check-completion: bash offers the effects, their parameters and choices, and audio files"
