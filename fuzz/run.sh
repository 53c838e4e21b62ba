#!/usr/bin/env bash
# Builds the libFuzzer targets and runs them for a bounded time, shared between them:
#   fuzz/run.sh <seconds>
# The reader's seeds are the tests' hand-written PDF files, their rewrites by qpdf and
# Ghostscript, and zlib streams; the picture readers' seeds are small files written by
# ImageMagick. A crash, sanitizer report, hang or memory blow-up ends the run with a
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
clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  "$top/fuzz/image_fuzz.cpp" "$out"/obj/*.o -lz -o "$out/image_fuzz"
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

mkdir -p "$out/image-corpus" "$out/image-seeds"
if command -v convert >/dev/null; then
  # seed <format> <file name> <convert options...>
  seed() { convert -size 7x5 gradient:red-blue "${@:3}" "$1:$out/image-seeds/$2" 2>/dev/null || true; }
  seed BMP3 rgb.bmp
  seed BMP3 four.bmp -type Palette
  seed BMP3 one.bmp -colors 2 -type Palette
  seed BMP3 rle.bmp -type Palette -compress RLE
  seed BMP v5.bmp -type Palette
  seed PNG8 indexed.png
  seed PNG24 rgb.png
  seed PNG32 rgba.png
  seed PNG grey2.png -colorspace Gray -depth 2
  seed PNG greyalpha.png -alpha on -define png:color-type=4
  seed JPG rgb.jpg -quality 80
  seed JPG grey.jpg -colorspace Gray
  seed JPG progressive.jpg -interlace Plane
  seed JPG cmyk.jpg -colorspace CMYK
  seed GIF rgb.gif
  seed GIF interlaced.gif -interlace GIF
  seed GIF frames.gif -size 7x5 xc:navy
  seed TGA rgb.tga
  seed TGA rle.tga -compress RLE -orient TopLeft
  seed TGA alpha.tga -alpha on
fi
printf '%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 200 100\n%%%%EndProlog\n1 0 0 0 k\n0 0 m\n100 0 l\n50 50 L\nf\n0 0 1 Xa\n[3 1] 0 d\n2 w\n0 0 m\n9 9 l\nS\n%%%%PageTrailer\nshowpage\n' \
  > "$out/image-seeds/drawing.eps"
# A metafile with a placeable header: window, pen, brush, polygon, polyline, polypolygon.
python3 - "$out/image-seeds/drawing.wmf" <<'PY'
import struct, sys
def rec(fn, *words): return struct.pack('<IH', 3 + len(words), fn) + struct.pack('<%dh' % len(words), *words)
body = (rec(0x020B, 0, 0) + rec(0x020C, 500, 1000) + rec(0x02FA, 1, 20, 0, 0x00FF, 0) + rec(0x02FC, 0, 0x0000, 0x00FF, 0)
        + rec(0x012D, 0) + rec(0x012D, 1) + rec(0x0106, 1) + rec(0x0324, 3, 0, 0, 100, 0, 50, 80)
        + rec(0x0325, 2, -5, -5, 5, 5) + rec(0x0538, 2, 3, 2, 0, 0, 9, 0, 5, 5, 1, 1, 2, 2) + rec(0x01F0, 0) + rec(0, ))
head = struct.pack('<HHHIHIH', 1, 9, 0x300, (18 + len(body)) // 2, 2, 16, 0)
open(sys.argv[1], 'wb').write(b'\xd7\xcd\xc6\x9a' + bytes(18) + head + body)
PY

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
image_seconds=$((seconds / 2))
"$out/reader_fuzz" -max_total_time="$((seconds - image_seconds))" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/findings/" -print_final_stats=1 "$out/corpus" "$out/seeds"
"$out/image_fuzz" -max_total_time="$((image_seconds > 0 ? image_seconds : 1))" -max_len=16384 -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$out/findings/" -print_final_stats=1 "$out/image-corpus" "$out/image-seeds"
