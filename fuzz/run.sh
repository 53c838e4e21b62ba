#!/usr/bin/env bash
# Builds the libFuzzer targets and runs them one after the other, sharing a bounded time:
#   fuzz/run.sh <seconds>
# reader_fuzz: bytes as an input PDF file; seeds are the tests' hand-written PDF files and
# variants, small whole files from other writers (Ghostscript, cairo, MuPDF, poppler's tools)
# with their single pages and qpdf's rewrites of them, and zlib streams.
# members_fuzz: bytes as a sequence of calls of Foliomat's public members; each document
# reported fine must read back with the page count written.
# image_fuzz: bytes as a picture file of each format; seeds are small files written by
# ImageMagick, a hand-written EPS drawing and a generated metafile.
# font_fuzz: bytes as a TrueType font file for the font reader and AddFont; seeds are small
# fonts made by make_font_seeds and the Debian packages' fonts cut to their first 64 KiB.
# A crash, sanitizer report, hang or memory blow-up ends the run with a non-zero status and
# leaves the input in build-fuzz/findings/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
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
for target in reader_fuzz members_fuzz image_fuzz font_fuzz; do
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
# Text strings in the information, the outline's title item and a page label; Greek text
# in a standard font of the Greek character set.
printf '\x02\x00\x17\x1e\x1f\x20\x1e\x1f\x20\x07\x00\x1e\x01\x06\x00\x13\x36\x0b\x0b\x20\x00\x13\x01\x1e\x00\x00' \
  > "$out/seeds-members/textstrings"
# A PDF/A document whose information, page label and note begin with "þÿ" or "ï»¿".
printf '\x16\x01\x02\x00\x17\x21\x22\x21\x22\x21\x22\x07\x00\x13\x01\x21\x00\x4e\x22\x01\x01\x0b\x0b\x00\x00\x00\x00\x00\x00' \
  > "$out/seeds-members/byteordermarks"
# Code 128 symbols of 40,000 and of 200 characters, with and without their text.
printf '\x02\x00\x07\x00\x54\x05\x0d\x05\x05\x00\x01\x00\x00\x54\x05\x0c\x05\x0a\x01\x01\x00\x00' \
  > "$out/seeds-members/barcodes"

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
  # Damaged as a review found them: a first Huffman table of three codes of length 1, and a
  # progressive file whose second quantization segment ends after 30 of its 64 values.
  python3 - "$out/image-seeds" <<'PY' || true
import sys
def segment(data, code, n):
    p = 2
    while p + 4 <= len(data):
        if data[p + 1] == code:
            if n == 0: return p
            n -= 1
        if data[p + 1] == 0xDA: break
        p += 2 + (data[p + 2] << 8 | data[p + 3])
    raise SystemExit(0)
d = sys.argv[1]
rgb = bytearray(open(d + '/rgb.jpg', 'rb').read())
rgb[segment(rgb, 0xC4, 0) + 5] = 3
open(d + '/huffman-three-of-length-one.jpg', 'wb').write(rgb)
progressive = bytearray(open(d + '/progressive.jpg', 'rb').read())
progressive[segment(progressive, 0xDB, 1) + 3] = 33
open(d + '/progressive-quantization-cut.jpg', 'wb').write(progressive)
PY
  seed GIF rgb.gif
  seed GIF interlaced.gif -interlace GIF
  seed GIF frames.gif -size 7x5 xc:navy
  seed TGA rgb.tga
  seed TGA rle.tga -compress RLE -orient TopLeft
  seed TGA alpha.tga -alpha on
fi
printf '%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 200 100\n%%%%EndProlog\n1 0 0 0 k\n0 0 m\n100 0 l\n50 50 L\nf\n0 0 1 Xa\n[3 1] 0 d\n2 w\n0 0 m\n9 9 l\nS\n%%%%PageTrailer\nshowpage\n' \
  > "$out/image-seeds/drawing.eps"
# A box whose height is beyond what readers accept as a number.
printf '%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 200 3e9\n%%%%EndProlog\n0 0 m\n9 9 l\nS\nshowpage\n' \
  > "$out/image-seeds/farbox.eps"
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

clang++ "${flags[@]}" "$top/fuzz/make_font_seeds.cpp" -o "$out/make_font_seeds"
mkdir -p "$out/font-corpus" "$out/font-seeds"
"$out/make_font_seeds" "$out/font-seeds"
for f in /usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf; do
  if [ -f "$f" ]; then head -c 65536 "$f" > "$out/font-seeds/$(basename "$f")"; fi
done

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Each target gets an equal share of the time, at least one second.
targets=4
share=$(( seconds / targets > 0 ? seconds / targets : 1 ))
"$out/reader_fuzz" -max_total_time="$share" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/findings/" -print_final_stats=1 "$out/corpus" "$out/seeds"
"$out/members_fuzz" -max_total_time="$share" -max_len=1024 -len_control=0 -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$out/findings/members-" -print_final_stats=1 "$out/corpus-members" "$out/seeds-members"
"$out/image_fuzz" -max_total_time="$share" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/findings/image-" -print_final_stats=1 "$out/image-corpus" "$out/image-seeds"
"$out/font_fuzz" -max_total_time="$share" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/findings/font-" -print_final_stats=1 "$out/font-corpus" "$out/font-seeds"
