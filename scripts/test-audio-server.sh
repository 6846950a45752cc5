#!/usr/bin/env bash
# Starts or stops a private PulseAudio server whose only output is a null sink, for the
# playback tests: no D-Bus, no systemd, works as root. Clients reach it through the
# environment that `env` prints.
#
#   test-audio-server.sh start DIR   start a server living in DIR (created, mode 700)
#   test-audio-server.sh stop DIR    stop it by its PIDs and remove DIR
#   test-audio-server.sh env DIR     print the variables a client needs
set -euo pipefail

readonly sink=test_sink
readonly rate=44100

usage() {
  echo "usage: $0 start|stop|env DIR" >&2
  exit 2
}

[ $# -eq 2 ] || usage
command=$1
dir=$2
case "$dir" in
  /*) ;;
  *) dir="$PWD/$dir" ;;
esac

export XDG_RUNTIME_DIR="$dir"
export PULSE_SERVER="unix:$dir/pulse/native"
export HOME="${HOME:-$dir}"
# The socket path must fit in sun_path (108 bytes).
if [ ${#dir} -gt 90 ]; then
  echo "$0: runtime folder path too long for a socket: $dir" >&2
  exit 1
fi

# A zombie counts as ended: whoever inherited it may be slow to reap it.
running() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# Kills the process whose PID is stored in file, but only if it is still the named program,
# so that a PID reused since then is left alone.
kill_recorded() {
  local file=$1 program=$2 pid
  [ -f "$file" ] || return 0
  pid=$(cat "$file")
  if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$program" ]; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
      running "$pid" || break
      sleep 0.05
    done
    if running "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
  fi
  rm -f "$file"
}

stop_server() {
  kill_recorded "$dir/keepalive.pid" pacat
  kill_recorded "$dir/pulse/pid" pulseaudio
  rm -rf "$dir"
}

wait_until() {
  for _ in $(seq 100); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  return 1
}

keepalive_connected() {
  pactl list short sink-inputs | grep -q .
}

start_server() {
  # A server left behind by an interrupted run would hold the socket.
  stop_server
  mkdir -p "$dir"
  chmod 700 "$dir"

  # trivial resampling keeps every sample of a lower-rate stream, so a capture can be
  # checked sample for sample.
  pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
    --use-pid-file=yes --resample-method=trivial \
    --log-target="newfile:$dir/server.log" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/pulse/native" \
    --load="module-null-sink sink_name=$sink rate=$rate channels=2 format=s16le" \
    </dev/null >/dev/null 2>&1 || {
    echo "$0: pulseaudio did not start; see $dir/server.log" >&2
    exit 1
  }
  if ! wait_until pactl info; then
    echo "$0: the server does not answer" >&2
    stop_server
    exit 1
  fi
  pactl set-default-sink "$sink"

  # An idle null sink renders in 2-second blocks and a new stream waits for the next one; a
  # permanent silent stream keeps it rendering in small steps.
  setsid pacat --playback --raw --format=s16le --rate=$rate --channels=2 --latency-msec=20 \
    --device="$sink" /dev/zero </dev/null >/dev/null 2>&1 &
  echo $! >"$dir/keepalive.pid"
  if ! wait_until keepalive_connected; then
    echo "$0: the keep-alive stream did not connect" >&2
    stop_server
    exit 1
  fi
  pactl suspend-sink "$sink" 1
  pactl suspend-sink "$sink" 0
}

case "$command" in
  start) start_server ;;
  stop) stop_server ;;
  env)
    echo "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR"
    echo "PULSE_SERVER=$PULSE_SERVER"
    ;;
  *) usage ;;
esac
