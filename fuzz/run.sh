#!/usr/bin/env bash
# Builds the reader's libFuzzer target and runs it for a bounded time:
#   fuzz/run.sh <seconds>
# Seeds are the tests' hand-written PDF files, their rewrites by qpdf and Ghostscript, and
# zlib streams. A crash, sanitizer report, hang or memory blow-up ends the run with a
# non-zero status and leaves the input in build-fuzz/findings/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out="$top/build-fuzz"
mkdir -p "$out/corpus" "$out/seeds" "$out/findings"

flags=(-std=c++20 -O1 -g -I"$top" -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS -ffp-contract=off)
# The compressor checks its distance table at compile time, beyond clang's default step limit.
sanitize=(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fconstexpr-steps=100000000)
# The page import needs the whole writer: every source is compiled, several at a time.
rm -rf "$out/obj"
mkdir -p "$out/obj"
pids=()
for f in "$top"/platform/*.cpp "$top"/pdf/*/*.cpp; do
  o="$out/obj/$(echo "${f#"$top"/}" | tr / _).o"
  clang++ "${flags[@]}" "${sanitize[@]}" -c "$f" -o "$o" &
  pids+=($!)
  while (( $(jobs -rp | wc -l) >= $(nproc) )); do sleep 0.2; done
done
for pid in "${pids[@]}"; do wait "$pid"; done
clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  "$top/fuzz/reader_fuzz.cpp" "$out"/obj/*.o -lz -o "$out/reader_fuzz"
clang++ "${flags[@]}" "$top/fuzz/make_seeds.cpp" -lz -o "$out/make_seeds"

"$out/make_seeds" "$out/seeds"
if command -v qpdf >/dev/null; then
  qpdf --object-streams=generate "$out/seeds/hand.pdf" "$out/seeds/hand-objstm.pdf" || true
  qpdf --linearize "$out/seeds/hand.pdf" "$out/seeds/hand-linear.pdf" || true
  qpdf --qdf --object-streams=generate "$out/seeds/hand.pdf" "$out/seeds/hand-qdf.pdf" || true
fi
if command -v ps2pdf >/dev/null; then
  printf '%%!PS\n/Helvetica findfont 20 scalefont setfont 72 700 moveto (Marker) show showpage\n' > "$out/seeds/gs.ps"
  ps2pdf "$out/seeds/gs.ps" "$out/seeds/gs.pdf" || true
  rm -f "$out/seeds/gs.ps"
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
"$out/reader_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/findings/" -print_final_stats=1 "$out/corpus" "$out/seeds"
