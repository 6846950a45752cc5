#!/usr/bin/env bash
# Builds the desktop program alone (no tests) into build-desktop/ and starts it; arguments go
# to the program (a WAV file to choose, for instance).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --desktop
cmake -S . -B build-desktop -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBELLE_BUILD_TESTS=OFF >/dev/null
cmake --build build-desktop -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "The desktop program needs a graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Start it from a desktop session, or render without a window:" >&2
  echo "  build-desktop/orbelle-render EFFECT INPUT.wav OUTPUT.wav   (see build-desktop/orbelle-render --help)" >&2
  exit 1
fi
exec build-desktop/orbelle "$@"
