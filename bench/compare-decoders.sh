#!/usr/bin/env bash
# Times how fast Quillarc reads UTF-16LE and UTF-7 files into UTF-8 next to iconv, on the same
# files in the same run. The files (about SIZE_MB megabytes each) are written by iconv from a
# mixed-language UTF-8 text, so they do not depend on our encoder; both decoders must give the
# original text back exactly. Each program runs RUNS times with its output going to /dev/null,
# and the fastest run counts: both are timed as whole processes, reading the file included.
#
#   bench/compare-decoders.sh [SIZE_MB [RUNS]]     (default 10 5)
#
# BUILD_DIR selects the build folder (default: build/ in the repository); it is configured with
# Ninja when it holds no configured build yet.
set -euo pipefail

size_mb=${1:-10}
runs=${2:-5}
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$repo/build}

command -v iconv >/dev/null || { echo "iconv is needed (package libc-bin)" >&2; exit 1; }

if [[ ! -f $build_dir/CMakeCache.txt ]]; then
    cmake -S "$repo" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
fi
cmake --build "$build_dir" --target quillarc_decode_bench >&2
ours=$build_dir/bench/quillarc_decode_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Latin, German, Greek, Russian, Chinese and Japanese lines, symbols and emoji, CR LF breaks.
# The first line ends in a backslash on purpose: UTF-7 has to encode it in base 64.
# shellcheck disable=SC1003
piece=$(printf '%s\r\n' \
    'The quick brown fox jumps over the lazy dog. 0123456789 +-*/ x7#Lq-9! ~\' \
    'Falsches Üben von Xylophonmusik quält jeden größeren Zwerg.' \
    'Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.' \
    'Съешь же ещё этих мягких французских булок, да выпей чаю.' \
    '我能吞下玻璃而不伤身体。パスワードを生成します 🔑🎲')

target=$((size_mb * 1000 * 1000))

# Writes the sample text, repeated until its form in the given encoding reaches the target size.
make_sample() {
    local encoding=$1 utf8=$2 encoded=$3 piece_bytes count
    piece_bytes=$(printf '%s' "$piece" | iconv -f UTF-8 -t "$encoding" | wc -c)
    count=$(((target + piece_bytes - 1) / piece_bytes))
    awk -v n="$count" -v s="$piece" 'BEGIN { for (i = 0; i < n; i++) printf "%s", s }' >"$utf8"
    iconv -f UTF-8 -t "$encoding" "$utf8" >"$encoded"
}

now() { date +%s.%N; }

# The fastest of RUNS runs of the command, in seconds, with its output thrown away.
best_seconds() {
    local best="" start end took
    for ((i = 0; i < runs; i++)); do
        start=$(now)
        "$@" >/dev/null
        end=$(now)
        took=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }')
        if [[ -z $best ]] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then
            best=$took
        fi
    done
    echo "$best"
}

mb_per_s() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.0f", n / 1e6 / t }'; }

printf '%-10s %-8s %10s %10s %10s %12s\n' encoding program 'input MB' seconds 'MB/s' 'ours/iconv'
for pair in UTF-16LE:1200 UTF-7:65000; do
    encoding=${pair%%:*}
    code_page=${pair##*:}
    make_sample "$encoding" "$work/sample.txt" "$work/sample.$encoding"
    input=$work/sample.$encoding
    bytes=$(wc -c <"$input")

    "$ours" "$input" "$code_page" >"$work/ours.txt"
    iconv -f "$encoding" -t UTF-8 "$input" >"$work/iconv.txt"
    cmp -s "$work/ours.txt" "$work/sample.txt" || { echo "our $encoding decoding differs from the text" >&2; exit 1; }
    cmp -s "$work/iconv.txt" "$work/sample.txt" || { echo "iconv's $encoding decoding differs from the text" >&2; exit 1; }

    ours_time=$(best_seconds "$ours" "$input" "$code_page")
    iconv_time=$(best_seconds iconv -f "$encoding" -t UTF-8 "$input")
    ours_rate=$(mb_per_s "$bytes" "$ours_time")
    iconv_rate=$(mb_per_s "$bytes" "$iconv_time")
    ratio=$(awk -v a="$iconv_time" -v b="$ours_time" 'BEGIN { printf "%.2fx", a / b }')
    mb=$(awk -v n="$bytes" 'BEGIN { printf "%.1f", n / 1e6 }')
    printf '%-10s %-8s %10s %10s %10s %12s\n' "$encoding" quillarc "$mb" "$ours_time" "$ours_rate" "$ratio"
    printf '%-10s %-8s %10s %10s %10s %12s\n' "$encoding" iconv "$mb" "$iconv_time" "$iconv_rate" -
done
printf '\nFastest of %d runs each, whole process (read, decode, write to /dev/null); both outputs equal the text.\n' \
    "$runs"
