#!/usr/bin/env bash
# The plug-ins' lv2bench figures: ns per frame at blocks of 64, 512 and 4096 frames, ten seconds
# of 48 kHz stereo each (lv2bench's own rate), for every plug-in of the bundle.
# Usage: tests/lv2/lv2bench-table.sh [BUNDLE_FOLDER]   (default build/lv2/orbelle.lv2)
set -euo pipefail
cd "$(dirname "$0")/../.."
bundle=$(realpath "${1:-build/lv2/orbelle.lv2}")
export LV2_PATH="/usr/lib/lv2:$(dirname "$bundle")"
frames=480000
printf '%-34s %10s %10s %10s\n' plug-in b=64 b=512 b=4096
for uri in $(sed -n 's/^<\(urn:orbelle:lv2:[^>#]*\)>$/\1/p' "$bundle/manifest.ttl"); do
  row=$(printf '%-34s' "$uri")
  for block in 64 512 4096; do
    seconds=$(lv2bench -b "$block" -n "$frames" "$uri" | awk -v u="$uri" '$2 == u { print $1 }')
    row+=$(awk -v s="$seconds" -v n="$frames" 'BEGIN { printf " %10.1f", s * 1e9 / n }')
  done
  echo "$row"
done
