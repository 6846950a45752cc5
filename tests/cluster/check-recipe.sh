#!/usr/bin/env bash
# Runs the README's commands for spreading a batch over machines, as written there, on twenty
# awkwardly named recordings over two ssh servers of the test's own on loopback addresses and
# this machine, then holds every result against a local render of the same source.
# Usage: check-recipe.sh README.md BUILT_ORBELLE_RENDER SSHD
set -euo pipefail
readme=$(realpath "$1")
built_render=$(realpath "$2")
sshd=$3
readonly hosts=(host1 host2)
declare -A address=([host1]=127.0.0.2 [host2]=127.0.0.3)
declare -A sshd_pid=()

# The servers' configuration cannot quote a path, so the scratch folder holds no blank.
scratch=$(mktemp -d /tmp/orbelle-cluster.XXXXXX)
cleanup() {
  local host pid
  for host in "${!sshd_pid[@]}"; do
    pid=${sshd_pid[$host]}
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = sshd ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "check-recipe: $*" >&2
  exit 1
}

# sshd run by root insists on its privilege separation folder, which the system's own service
# makes when it starts. The test makes it the same way when missing, and leaves it: another run
# of the test may be using it.
if [ "$(id -u)" -eq 0 ]; then
  mkdir -m 0755 /run/sshd 2>/dev/null || [ -d /run/sshd ]
fi

ssh-keygen -q -t ed25519 -N '' -C orbelle-cluster -f "$scratch/user_key"
cp "$scratch/user_key.pub" "$scratch/authorized_keys"
: >"$scratch/known_hosts"
: >"$scratch/ssh_config"
: >"$scratch/jobs.log"

# Each host's orbelle-render notes which host ran it and the LC_ALL it was given.
add_render_on_path() {
  local host=$1 bin=$scratch/$1/bin
  mkdir -p "$bin"
  cat >"$bin/orbelle-render" <<EOF
#!/usr/bin/env bash
printf '%s %s\n' $(printf %q "$host") "\${LC_ALL-unset}" >>$(printf %q "$scratch/jobs.log")
exec $(printf %q "$built_render") "\$@"
EOF
  chmod +x "$bin/orbelle-render"
}

# A host is a private sshd whose sessions start in a home of their own with orbelle-render on
# PATH, as on a machine of its own; the user's real home stays untouched.
start_host() {
  local host=$1 dir=$scratch/$1 port
  mkdir -p "$dir/home"
  add_render_on_path "$host"
  ssh-keygen -q -t ed25519 -N '' -C "$host" -f "$dir/host_key"
  cat >"$dir/login" <<EOF
#!/usr/bin/env bash
export HOME=$(printf %q "$dir/home") PATH=$(printf %q "$dir/bin"):/usr/local/bin:/usr/bin:/bin
cd "\$HOME" && exec "\$SHELL" -c "\$SSH_ORIGINAL_COMMAND"
EOF
  chmod +x "$dir/login"
  for _ in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 40000))
    cat >"$dir/sshd_config" <<EOF
ListenAddress ${address[$host]}:$port
HostKey $dir/host_key
PidFile none
AuthorizedKeysFile $scratch/authorized_keys
StrictModes no
UsePAM no
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
ForceCommand $dir/login
EOF
    "$sshd" -D -e -f "$dir/sshd_config" 2>"$dir/sshd.log" &
    sshd_pid[$host]=$!
    for _ in $(seq 100); do
      grep -q 'Server listening' "$dir/sshd.log" && break
      kill -0 "${sshd_pid[$host]}" 2>/dev/null || break
      sleep 0.05
    done
    if grep -q 'Server listening' "$dir/sshd.log"; then
      echo "[${address[$host]}]:$port $(cut -d' ' -f1,2 "$dir/host_key.pub")" >>"$scratch/known_hosts"
      cat >>"$scratch/ssh_config" <<EOF
Host $host
  HostName ${address[$host]}
  Port $port
  User $(id -un)
  IdentityFile $scratch/user_key
  IdentitiesOnly yes
  UserKnownHostsFile $scratch/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
  LogLevel ERROR
EOF
      return 0
    fi
    # Most likely the port was taken: try another.
    kill "${sshd_pid[$host]}" 2>/dev/null || true
    wait "${sshd_pid[$host]}" 2>/dev/null || true
    unset "sshd_pid[$host]"
  done
  cat "$dir/sshd.log" >&2
  fail "the ssh server of $host did not start"
}

for host in "${hosts[@]}"; do
  start_host "$host"
done
add_render_on_path local

# Sources as sox and ffmpeg write them, under names that shells, ssh and rsync each read
# differently.
work=$scratch/work
mkdir -p "$work/recordings" "$scratch/forms"
sox -n -r 44100 -b 16 -c 2 "$scratch/forms/sox-stereo-16.wav" synth 0.4 sine 440 sine 660
sox -n -r 48000 -b 24 -c 1 "$scratch/forms/sox-mono-24.wav" synth 0.3 pluck 220
ffmpeg -loglevel error -f lavfi -i 'sine=frequency=330:duration=0.35' -ac 2 -c:a pcm_s16le \
  "$scratch/forms/ffmpeg-stereo-16.wav"
ffmpeg -loglevel error -f lavfi -i 'anoisesrc=duration=0.25:amplitude=0.3' -ar 22050 \
  -c:a pcm_f32le "$scratch/forms/ffmpeg-mono-float.wav"
forms=("$scratch"/forms/*.wav)
names=(
  'plain.wav' 'with space.wav' "it's.wav" 'say "hi".wav' "'single' \"double\".wav"
  '日本語の録音.wav' 'café crème.wav' 'back\slash.wav' 'dollar $HOME.wav'
  'sub $(touch pwned).wav' 'tick `id`.wav' 'semi;colon & amp.wav' 'pipe|star*.wav'
  'glob?[ab].wav' 'brace {} {.}.wav' '-leading dash.wav' '~tilde #hash.wav'
  $'tab\there.wav' $'new\nline.wav' '  two  blanks  .wav'
)
for i in "${!names[@]}"; do
  cp "${forms[i % ${#forms[@]}]}" "$work/recordings/${names[i]}"
done

recipe=$(awk '/<!-- the cluster test runs the commands below as written -->/ { on = 1; next }
              /<!-- end of the commands the cluster test runs -->/ { on = 0 }
              on && /^    / { print substr($0, 5) }' "$readme")
[[ $recipe == *parallel* ]] || fail "no recipe between the markers in $readme"
printf '%s\n' "$recipe" >"$scratch/recipe.sh"

# The recipe runs on a terminal, as a user types it; parallel's cache of what it learnt about
# each host, which it keeps in the home, and its temporary files go to the scratch folder.
mkdir -p "$scratch/home" "$scratch/tmp"
export LC_ALL=C.UTF-8
status=0
(cd "$work" &&
  HOME=$scratch/home TMPDIR=$scratch/tmp PATH=$scratch/local/bin:$PATH \
    PARALLEL_SSH="ssh -F $scratch/ssh_config" \
    script -qefc "bash $scratch/recipe.sh" "$scratch/transcript" >/dev/null) || status=$?
[ "$status" -eq 0 ] || {
  cat "$scratch/transcript" >&2
  fail "the recipe exited $status"
}

"$built_render" hall-echo --output-dir "$scratch/reference" --time 30 "$work"/recordings/*.wav \
  2>"$scratch/reference.log" || {
  cat "$scratch/reference.log" >&2
  fail "the local render failed"
}
for name in "${names[@]}"; do
  [ -f "$work/recordings/$name" ] || fail "the batch removed the source '$name'"
  [ -f "$work/echoed/$name" ] || fail "no result for '$name'"
  cmp -s "$work/echoed/$name" "$scratch/reference/$name" ||
    fail "the result for '$name' differs from the local render"
done
results=$(find "$work/echoed" -mindepth 1 -printf x | wc -c)
[ "$results" -eq ${#names[@]} ] || fail "$results results for ${#names[@]} sources"
stray=$(find "$work" -mindepth 1 -maxdepth 1 ! -name recordings ! -name echoed)
[ -z "$stray" ] || fail "the batch left $stray"

for host in "${hosts[@]}" local; do
  grep -q "^$host " "$scratch/jobs.log" || fail "$host rendered nothing"
done
if awk -v want="$LC_ALL" '$NF != want { found = 1; print } END { exit !found }' \
  "$scratch/jobs.log" >&2; then
  fail "a render ran without this machine's LC_ALL=$LC_ALL"
fi
for host in "${hosts[@]}"; do
  left=$(find "$scratch/$host/home" -mindepth 1)
  [ -z "$left" ] || fail "$host keeps files after the batch: $left"
done
shares=$(cut -d' ' -f1 "$scratch/jobs.log" | sort | uniq -c | awk '{ printf " %s %s", $2, $1 }')
echo "check-recipe: ${#names[@]} results, each as rendered here; files per host:$shares"
