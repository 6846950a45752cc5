#!/usr/bin/env bash
# The plug-ins in a real host, as a user would use them: for each case an Ardour session (built
# by Ardour's headless Lua interpreter, ardour7-lua, on its PulseAudio back end against a private
# server with a null sink) with a stereo track playing a float source through the plug-in, with
# one control set, exported by ardour7-export as 32-bit float; the export must equal
# orbelle-render's result of the same source and setting, byte for byte, over the whole result
# (Ardour compensates the latency the plug-in reports; the source carries three seconds of
# silence after it for the echoes' tails).
# Needs Debian's ardour package (not installed by scripts/install-deps.sh: it is large).
# Usage: tests/lv2/ardour-host.sh [BUILD_FOLDER]   (default build; KEEP=1 keeps the sessions and
# exports in the /tmp folder it names)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
here=$PWD/tests/lv2
for tool in ardour7-lua ardour7-export sox python3; do
  command -v "$tool" >/dev/null || { echo "ardour-host.sh: $tool is missing" >&2; exit 2; }
done
work=$(mktemp -d /tmp/orbelle-ardour.XXXXXX)
[ -z "${KEEP:-}" ] || echo "ardour-host.sh: working in $work"
cleanup() {
  scripts/test-audio-server.sh stop "$work/pulse" >/dev/null 2>&1 || true
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
scripts/test-audio-server.sh start "$work/pulse" >/dev/null
export $(scripts/test-audio-server.sh env "$work/pulse")
export LV2_PATH="/usr/lib/lv2:$build/lv2"

rate=44100
frames=$((rate * 4))
sox -n -r $rate -c 2 -e floating-point -b 32 "$work/source.wav" synth 1 sine 300-900 pinknoise \
  gain -2
sox "$work/source.wav" "$work/padded.wav" pad 0 3

# effect | Ardour's index of the control among the plug-in's control ports (the latency output
# first) or none | its value | the same setting for orbelle-render
cases=(
  "hall-echo|none||"
  "street-echo|1|200|--level1 200"
  "wide-space|1|60|--left-wide 60"
  "pitch-split|1|1|--low-side right"
  "image-rotate|2|100|--speed 100"
  "power-stereo|1|60|--volume 60"
  "surround|2|100|--left-delay 100"
  "chorus|1|200|--depth 200"
  "image-move|1|1|"
  "phase-invert|1|1|--side right"
)
failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r effect port value cli <<<"$entry"
  session="$work/$effect"
  ardour7-lua "$here/ardour-session.lua" "$session" $frames "urn:orbelle:lv2:$effect" \
    "$port" "${value:-0}" >"$work/$effect-lua.log" 2>&1 || {
    echo "$effect: the session was not made (see below)"
    tail -5 "$work/$effect-lua.log"
    failed=1
    continue
  }
  audio="$session/interchange/$effect/audiofiles"
  sox "$work/padded.wav" -e floating-point -b 32 "$audio/source%L.wav" remix 1
  sox "$work/padded.wav" -e floating-point -b 32 "$audio/source%R.wav" remix 2
  # The session's range, which the export covers: the whole region.
  python3 - "$session/host.ardour" $((frames * 6400)) <<'PY'
import sys
path, end = sys.argv[1], sys.argv[2]
text = open(path).read()
text = text.replace("<Locations/>", '<Locations><Location id="900001" name="session" start="a0" '
                    f'end="a{end}" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/>'
                    "</Locations>")
open(path, "w").write(text)
PY
  ardour7-export -b float -s $rate -o "$work/$effect-ardour.wav" "$session" host \
    >"$work/$effect-export.log" 2>&1
  # shellcheck disable=SC2086
  "$build/orbelle-render" "$effect" "$work/source.wav" "$work/$effect-render.wav" $cli \
    >/dev/null 2>&1
  if python3 - "$work/$effect-render.wav" "$work/$effect-ardour.wav" "$effect" <<'PY'; then
import struct, sys
def samples(path):
    data = open(path, "rb").read()
    at = 12
    while at < len(data):
        chunk, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if chunk == b"data":
            return data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
render, ardour, effect = samples(sys.argv[1]), samples(sys.argv[2]), sys.argv[3]
frames = len(render) // 8
same = ardour[:len(render)] == render
print(f"{effect}: {frames} frames of orbelle-render's result, Ardour's export "
      + ("the same bytes" if same else "DIFFERENT"))
sys.exit(0 if same else 1)
PY
    :
  else
    failed=1
  fi
done
exit $failed
