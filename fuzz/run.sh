#!/usr/bin/env bash
# Builds the two libFuzzer targets and runs them one after the other, sharing a bounded time:
#   fuzz/run.sh <seconds>
# reader_fuzz: bytes as an input PDF file; seeds are the tests' hand-written PDF files and
# variants, small whole files from other writers (Ghostscript, cairo, MuPDF, poppler's tools)
# with their single pages and qpdf's rewrites of them, and zlib streams.
# members_fuzz: bytes as a sequence of calls of Foliomat's public members; each document
# reported fine must read back with the page count written.
# A crash, sanitizer report, hang or memory blow-up ends the run with a non-zero status and
# leaves the input in build-fuzz/findings/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
# font_fuzz takes a sixth of the time; the targets below share the rest.
font_seconds=$(( seconds / 6 > 0 ? seconds / 6 : 1 ))
seconds=$(( seconds - font_seconds > 2 ? seconds - font_seconds : 2 ))
out="$top/build-fuzz"
mkdir -p "$out/corpus" "$out/seeds" "$out/findings" "$out/corpus-members" "$out/seeds-members"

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
for target in reader_fuzz members_fuzz; do
  clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    "$top/fuzz/$target.cpp" "$out"/obj/*.o -lz -o "$out/$target" &
done
wait
clang++ "${flags[@]}" "$top/fuzz/make_seeds.cpp" "$top/pdf/core/StreamEncoders.cpp" "$top/pdf/core/TextTools.cpp" \
  "$top/platform/RuntimeError.cpp" -lz -o "$out/make_seeds"

"$out/make_seeds" "$out/seeds"
if command -v qpdf >/dev/null; then
  qpdf --object-streams=generate "$out/seeds/hand.pdf" "$out/seeds/hand-objstm.pdf" || true
  qpdf --linearize "$out/seeds/hand.pdf" "$out/seeds/hand-linear.pdf" || true
  qpdf --qdf --object-streams=generate "$out/seeds/hand.pdf" "$out/seeds/hand-qdf.pdf" || true
fi
# Small whole files from other writers. The fuzzer reads at most 64 KiB, so larger files
# would never show it their cross-reference data: single pages are taken out with qpdf, and
# whatever is still larger is left out.
real="$out/real"
rm -rf "$real"
mkdir -p "$real"
if command -v ps2pdf >/dev/null; then
  printf '%s\n' '%!PS' '[ /Title (Registro) /DOCINFO pdfmark' '<< /PageSize [595 842] >> setpagedevice' \
    '0 0 1 setrgbcolor 40 600 200 120 rectfill' \
    '/Helvetica findfont 20 scalefont setfont 72 700 moveto (Marker) show showpage' \
    '<< /PageSize [842 595] >> setpagedevice /Times-Roman findfont 30 scalefont setfont' \
    '72 300 moveto (Seconda) show showpage' > "$real/doc.ps"
  for level in 1.2 1.3 1.4 1.5 1.7 2.0; do
    ps2pdf -dCompatibilityLevel=$level "$real/doc.ps" "$real/gs-$level.pdf" || true
  done
  rm -f "$real/doc.ps"
fi
cp "$out/seeds/"*.pdf "$real/"
if [ -f "$real/gs-1.4.pdf" ]; then
  command -v pdftocairo >/dev/null && { pdftocairo -pdf "$real/gs-1.4.pdf" "$real/cairo.pdf" || true; }
  command -v pdfunite >/dev/null && { pdfunite "$real/gs-1.4.pdf" "$real/hand.pdf" "$real/unite.pdf" || true; }
  if command -v mutool >/dev/null; then
    mutool clean -gg "$real/gs-1.4.pdf" "$real/mutool-clean.pdf" || true
    mutool clean -a -z "$real/filter-chains.pdf" "$real/mutool-hex.pdf" || true
    mutool convert -o "$real/mutool-convert.pdf" "$real/gs-1.4.pdf" >/dev/null 2>&1 || true
  fi
fi
if command -v qpdf >/dev/null; then
  for f in "$real"/*.pdf; do
    name=$(basename "$f" .pdf)
    for page in 1 2; do
      qpdf --empty --pages "$f" $page -- "$real/$name-p$page.pdf" 2>/dev/null || true
    done
    if [ -f "$real/$name-p1.pdf" ]; then
      qpdf --object-streams=generate "$real/$name-p1.pdf" "$real/$name-p1-objstm.pdf" || true
      qpdf --linearize "$real/$name-p1.pdf" "$real/$name-p1-linear.pdf" || true
    fi
  done
fi
find "$real" -name '*.pdf' -size -65537c -exec cp {} "$out/seeds/" \;

# Call sequences as the members target reads them (one byte a call, then its arguments):
# a page with text, fonts and a space; page import; a second document and overlays.
printf '\x02\x00\x07\x00\x1e\x01\x05\x00\x00\x36\x05\x06\x0b\x00\x2b\x01\x02\x03\x04\x05\x2e\x39\x0b\x00' \
  > "$out/seeds-members/text"
printf '\x02\x00\x07\x00\x1c\x02\x01\x05\x05\x00\x00\x1c\x01\x01\x03\x03\x05\x00\x0a\x00' \
  > "$out/seeds-members/import"
printf '\x02\x00\x07\x00\x0a\x07\x00\x09\x01\x36\x05\x05\x0b\x00\x02\x01\x07\x00\x0b\x00' \
  > "$out/seeds-members/pages"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
reader_seconds=$(( (seconds + 1) / 2 ))
members_seconds=$(( seconds - reader_seconds > 0 ? seconds - reader_seconds : 1 ))
"$out/reader_fuzz" -max_total_time="$reader_seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/findings/" -print_final_stats=1 "$out/corpus" "$out/seeds"
"$out/members_fuzz" -max_total_time="$members_seconds" -max_len=1024 -len_control=0 -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$out/findings/members-" -print_final_stats=1 "$out/corpus-members" "$out/seeds-members"

# font_fuzz: bytes as a TrueType font file for the font reader and AddFont; seeds are small
# fonts made by make_font_seeds and fonts of the Debian packages (cut to the first 64 KiB).
clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  "$top/fuzz/font_fuzz.cpp" "$out"/obj/*.o -lz -o "$out/font_fuzz"
clang++ "${flags[@]}" "$top/fuzz/make_font_seeds.cpp" -o "$out/make_font_seeds"
mkdir -p "$out/corpus-font" "$out/seeds-font"
"$out/make_font_seeds" "$out/seeds-font"
for f in /usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf; do
  if [ -f "$f" ]; then head -c 65536 "$f" > "$out/seeds-font/$(basename "$f")"; fi
done
"$out/font_fuzz" -max_total_time="$font_seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/findings/font-" -print_final_stats=1 "$out/corpus-font" "$out/seeds-font"
