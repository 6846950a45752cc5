#!/usr/bin/env zsh
# Checks the zsh completion of orbelle-render as an interactive zsh with compinit uses it: the
# completion's folder on fpath, a line typed into a terminal and Tab pressed, and the words the
# completion system is given to offer recorded. A table of command lines, each with what it
# must offer.
# Usage: check-zsh-completion.zsh COMPLETION_FOLDER ORBELLE_RENDER
emulate -L zsh
setopt err_exit pipe_fail
zmodload zsh/zpty
completions=$1
render=$2
work=$(mktemp -d)
trap 'zpty -d shell 2>/dev/null; rm -rf $work' EXIT
fail() {
  print -u2 -r -- "check-zsh-completion: $*"
  exit 1
}
mkdir -p "$work/files/sub dir"
touch "$work/files/a b.wav" "$work/files/c.WAV" "$work/files/notes.txt"

zpty shell "env -i HOME=$work TERM=dumb PATH=/usr/bin:/bin zsh -f -i"
zpty -w shell "PS1='>'; fpath=(${(q)completions} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell "cd ${(q)work}/files"
# Every word handed to the completion system is written down as well.
zpty -w shell 'compadd() { local -a hits; builtin compadd -O hits "$@"; print -rl -- $hits >>../hits; builtin compadd "$@"; }'
zpty -w shell 'print READY'
zpty -r shell line '*READY*' && zpty -r shell line '*READY*'

# The words offered for LINE, sorted, joined by |.
offered() {
  : >"$work/hits"
  zpty -w -n shell "$1"$'\t'
  # zle reads its input in order: the completion is done before the line is cleared.
  zpty -w shell $'\C-u'"print DONE"
  zpty -r shell line '*DONE*' && zpty -r shell line '*DONE*'
  sort -u "$work/hits" | sed '/^$/d' | paste -sd'|'
}

effects=$("$render" --list | grep -v '^ ' | sort | paste -sd'|')
[[ -n $effects ]] || fail "orbelle-render --list names no effect"
files='a\ b.wav|c.WAV|sub\ dir'
cases=(
  'orbelle-render ' $effects
  'orbelle-render --help ' $effects
  'orbelle-render -j4 ' $effects
  'orbelle-render -j 4 ' $effects
  'orbelle-render ima' 'image-move|image-rotate'
  'orbelle-render --help=su' 'surround'
  'orbelle-render pitch-split --low-side ' 'left|right'
  'orbelle-render image-rotate --direction=' 'left|right'
  'orbelle-render street-echo x.wav y.wav --del' '--delay1|--delay2|--delay3|--delay4|--delay5'
  'orbelle-render -j4 chorus --le' '--level'
  'orbelle-render hall-echo ' $files
  'orbelle-render hall-echo --time 20 ' $files
  'orbelle-render hall-echo --output-dir ' 'sub\ dir'
)
for line wanted in $cases; do
  got=$(offered $line)
  [[ $got == $wanted ]] || fail "'$line': offered '$got', not '$wanted'"
done
print "check-zsh-completion: zsh offers the effects, their parameters and choices, and audio files"
