#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer target of the number conversion (tests/fuzz/StrToRealFuzz.cpp)
# with clang, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/, and runs it.
#   scripts/fuzz.sh [seconds]   fuzz for that long (default 60)
#   FUZZ_RUNS=N scripts/fuzz.sh fuzz N inputs instead
# Extra libFuzzer options can follow the seconds, e.g. scripts/fuzz.sh 600 -jobs=4.
# A failing input is written to build-fuzz/ as crash-*; run it again with
# build-fuzz/strtoreal_fuzz build-fuzz/crash-....
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true

clang="$(command -v clang++ || command -v clang++-14 || true)"
if [ -z "$clang" ]; then
  echo "clang++ is missing: scripts/install-deps.sh --sanitize installs it" >&2
  exit 1
fi

mkdir -p build-fuzz/corpus
binary=build-fuzz/strtoreal_fuzz
sources=(tests/fuzz/StrToRealFuzz.cpp graphics/KernGrafNumber.cpp)
if [ ! -x "$binary" ] || [ -n "$(find "${sources[@]}" graphics/KernGraf.h tests/support/NumberSyntax.h \
     tests/support/ExactDecimal.h -newer "$binary" 2>/dev/null)" ]; then
  "$clang" -std=c++20 -O2 -g -I. -fno-omit-frame-pointer -fno-math-errno \
    -fsanitize=fuzzer,address,undefined,float-cast-overflow -fno-sanitize-recover=all \
    "${sources[@]}" -o "$binary"
fi

# A few seeds; libFuzzer keeps what it finds in build-fuzz/corpus.
long_one="1$(printf '%04000d' 0)e-4000"  # 1, written with 4000 zeros and a compensating exponent
for seed in "6370" "-273.15" "1e5000" " .5E-3" "1,000.5" "$long_one"; do
  printf '%s' "$seed" >"build-fuzz/corpus/seed-$(printf '%s' "$seed" | md5sum | cut -c1-8)"
done

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
limit=(-max_total_time="$seconds")
[ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
exec "$binary" "${limit[@]}" -max_len=4096 -dict=tests/fuzz/StrToReal.dict \
  -artifact_prefix=build-fuzz/ -print_final_stats=1 "$@" build-fuzz/corpus
