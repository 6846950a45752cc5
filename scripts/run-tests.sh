#!/usr/bin/env bash
# Builds everything and runs every test: the format check, the locales of both languages, the
# main suite (engine, command line, desktop dialogs offscreen, playback on a private null-sink
# audio server, the README's batch recipe over private ssh servers), then the deeper runs
# (sanitizer build, fuzzers, the one-hour source).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
scripts/make-test-locales.sh
scripts/check-format.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
scripts/run-reliability.sh
