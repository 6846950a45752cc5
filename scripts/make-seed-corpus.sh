#!/usr/bin/env bash
# Writes the fuzzers' seed corpus, tests/fuzz/corpus/: small WAV files made by sox and by hand,
# covering the layouts a reader meets (LIST and fact chunks, extensible and odd-sized chunks),
# and small files of each other format libsndfile reads for us, made by their own encoders.
set -euo pipefail
cd "$(dirname "$0")/.."
out=tests/fuzz/corpus
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Little-endian integer of $2 bytes.
le() {
  local value=$1 width=$2 i
  for ((i = 0; i < width; i++)); do
    printf "\\x$(printf %02x $(((value >> (8 * i)) & 255)))"
  done
}

# A chunk: ID, the size of the body file, the body and its pad byte.
chunk() {
  local id=$1 body=$2 size
  size=$(stat -c %s "$body")
  printf '%s' "$id"
  le "$size" 4
  cat "$body"
  if ((size % 2)); then printf '\x00'; fi
}

# A RIFF WAVE form around the chunks in the file $1.
riff_wave() {
  local size
  size=$(stat -c %s "$1")
  printf 'RIFF'
  le $((size + 4)) 4
  printf 'WAVE'
  cat "$1"
}

# A 16-byte PCM format record: channels, rate, bits.
pcm_format() {
  local channels=$1 rate=$2 bits=$3 block=$(($1 * ($3 / 8)))
  le 1 2
  le "$channels" 2
  le "$rate" 4
  le $((rate * block)) 4
  le "$block" 2
  le "$bits" 2
}

# $1 bytes of a fixed, varied pattern.
pattern() {
  local i
  for ((i = 0; i < $1; i++)); do
    printf "\\x$(printf %02x $(((i * 37 + 11) & 255)))"
  done
}

pcm_format 2 8000 16 >"$work/fmt"
pattern 64 >"$work/data"
pattern 15 >"$work/odd"
: >"$work/empty"
printf 'INFOISFT' >"$work/list"
le 5 4 >>"$work/list"
printf 'test\x00\x00' >>"$work/list"

# A finished file from the chunk files named after it.
file_of_chunks() {
  local name=$1
  shift
  : >"$work/body"
  while (($#)); do
    chunk "$1" "$2" >>"$work/body"
    shift 2
  done
  riff_wave "$work/body" >"$out/$name"
}

file_of_chunks canonical.wav "fmt " "$work/fmt" data "$work/data"
file_of_chunks list-between.wav "fmt " "$work/fmt" LIST "$work/list" data "$work/data"
file_of_chunks odd-chunk-padded.wav "fmt " "$work/fmt" junk "$work/odd" data "$work/data"
file_of_chunks format-after-data.wav data "$work/data" "fmt " "$work/fmt"
file_of_chunks empty-data.wav "fmt " "$work/fmt" data "$work/empty"

pcm_format 1 22050 8 >"$work/fmt-mono8"
file_of_chunks two-formats.wav "fmt " "$work/fmt-mono8" "fmt " "$work/fmt" data "$work/data"

{ cat "$work/fmt"; le 0 2; } >"$work/fmt18"
file_of_chunks format-18-bytes.wav "fmt " "$work/fmt18" data "$work/data"

{
  le 65534 2; le 2 2; le 48000 4; le 192000 4; le 4 2; le 16 2
  le 22 2; le 16 2; le 3 4
  printf '\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71'
} >"$work/fmt-ext"
file_of_chunks extensible-pcm.wav "fmt " "$work/fmt-ext" data "$work/data"

# The highest rate whose delay arithmetic stays in range.
pcm_format 1 42949672 16 >"$work/fmt-fast"
file_of_chunks highest-rate.wav "fmt " "$work/fmt-fast" data "$work/data"

# Bytes after the RIFF form: the render fuzzer reads its parameters from the end.
{ cat "$out/canonical.wav"; pattern 40; } >"$out/trailing-bytes.wav"

sox_seed() {
  local name=$1
  shift
  sox -n "$@" "$out/$name" synth 0.01 sine 300 sine 500
}
sox_seed mono-8bit-8000.wav -r 8000 -b 8 -c 1
# Rates low enough that the render fuzzer runs the echo effects on them too.
sox_seed stereo-8bit-4000.wav -r 4000 -b 8 -c 2
sox_seed mono-16bit-3000.wav -r 3000 -b 16 -c 1
sox_seed stereo-8bit-11025.wav -r 11025 -b 8 -c 2
sox_seed mono-16bit-22050.wav -r 22050 -b 16 -c 1
sox_seed stereo-16bit-44100.wav -r 44100 -b 16 -c 2
sox_seed three-channels.wav -r 8000 -b 16 -c 3
sox_seed mono-24bit.wav -r 8000 -b 24 -c 1
sox_seed float-32bit.wav -r 8000 -b 32 -e floating-point -c 1
sox -n -r 8000 -b 8 -c 1 "$out/odd-data-padded.wav" synth 15s sine 440

# Other formats, each a few kilobytes at most.
sox -n -r 8000 -b 16 -c 1 "$work/voice.wav" synth 0.05 sine 300 sine 500
sox -n -r 48000 -b 16 -c 2 "$work/voice48.wav" synth 0.05 sine 300 sine 500
sox_seed mono-16bit.flac -r 8000 -b 16 -c 1
sox_seed stereo-24bit.flac -r 4000 -b 24 -c 2
flac --silent --no-padding -o "$out/stereo-8bit.flac" "$out/stereo-8bit-4000.wav"
lame --quiet -b 32 "$work/voice.wav" "$out/mono.mp3"
lame --quiet -V 9 -t "$work/voice.wav" "$out/vbr-without-length.mp3"
oggenc -Q -q 0 -o "$out/mono.ogg" "$work/voice.wav"
opusenc --quiet --bitrate 16 "$work/voice48.wav" "$out/stereo.opus"
sox_seed mono-16bit.aiff -r 8000 -b 16 -c 1
sox_seed float.aifc -r 4000 -b 32 -e floating-point -c 2
sox_seed stereo-16bit.w64 -r 4000 -b 16 -c 2
sox_seed big-endian-rifx.wav -r 4000 -b 16 -c 2 -B
ffmpeg -v error -i "$work/voice.wav" -c:a pcm_s16be "$out/mono.caf"

ls "$out" | wc -l | xargs echo "seed files:" >&2
