#!/usr/bin/env bash
# The runs beside the main tests: every test under AddressSanitizer
# and UndefinedBehaviorSanitizer, the three fuzzers for a bounded time each, the one-hour
# source through every effect, and a result past 4 GiB saved as RF64 for sox and ffmpeg to read.
# Fails on the first finding.
#   ORBELLE_FUZZ_SECONDS  time for each fuzzer (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then jobs=8; fi
fuzz_seconds=${ORBELLE_FUZZ_SECONDS:-60}
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
export UBSAN_OPTIONS=print_stacktrace=1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orbelle-reliability.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

step() { echo "== $*" >&2; }

step "sanitizer build of every test"
cmake -S . -B build-asan -DORBELLE_BUILD_DESKTOP=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS=$sanitizers" "-DCMAKE_EXE_LINKER_FLAGS=$sanitizers" >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure -j"$jobs" -L 'engine|reliability')
# Qt and fontconfig keep caches for the life of the process, which LeakSanitizer would
# report; the desktop tests run with every other check on.
(cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  ctest --output-on-failure -j"$jobs" -L 'gui|playback')

step "fuzzers, ${fuzz_seconds} s each"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DORBELLE_BUILD_DESKTOP=OFF -DORBELLE_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS=$sanitizers -fsanitize=fuzzer-no-link" \
  "-DCMAKE_EXE_LINKER_FLAGS=$sanitizers" >/dev/null
cmake --build build-fuzz -j"$jobs" --target load_fuzzer render_fuzzer sound_file_fuzzer
# Saving syncs each file: a memory file system keeps that cheap where there is one.
fuzz_tmp=$(mktemp -d "$([ -w /dev/shm ] && echo /dev/shm || echo "$scratch")/orbelle-fuzz.XXXXXX")
trap 'rm -rf "$scratch" "$fuzz_tmp"' EXIT
mkdir -p build-fuzz/artifacts
for fuzzer in load_fuzzer render_fuzzer sound_file_fuzzer; do
  step "$fuzzer"
  mkdir -p "build-fuzz/corpus-$fuzzer"
  # Allocations are checked against the file and the result inside the targets; the limits
  # here are the backstop. The render target frees many window-sized blocks a run, and the
  # sanitizer's default 256 MB quarantine of freed blocks alone took its resident size past
  # 1 GB (1561 MB over the corpus, against 64 MB with no quarantine and 214 MB with 16 MB):
  # a smaller quarantine leaves the limit to measure the targets' own memory.
  # libsndfile's Ogg reader leaks a block of its own on some damaged streams (the file says which).
  # The targets check each refusal against the program's Japanese texts, so they speak Japanese
  # whatever the caller's locale.
  LANGUAGE= LC_ALL=ja_JP.UTF-8 LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/libsndfile-leaks.supp \
    ASAN_OPTIONS=quarantine_size_mb=16 TMPDIR=$fuzz_tmp "build-fuzz/$fuzzer" -max_total_time="$fuzz_seconds" -max_len=8192 \
    -timeout=10 -malloc_limit_mb=64 -rss_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/artifacts/ "build-fuzz/corpus-$fuzzer" tests/fuzz/corpus
done

step "one-hour source through every effect, and a result past 4 GiB"
cmake -S . -B build-bigfile -DORBELLE_BUILD_DESKTOP=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORBELLE_BIGFILE_TESTS=ON >/dev/null
cmake --build build-bigfile -j"$jobs" --target orbelle-render bigfile_tests
(cd build-bigfile && TMPDIR=$scratch ctest --output-on-failure -V -L bigfile)
