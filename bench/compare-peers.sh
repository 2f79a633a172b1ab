#!/usr/bin/env bash
# Times how fast Quillarc makes passwords next to two command-line generators, pwgen and apg:
# COUNT passwords of LENGTH characters each, upper and lower case, digits and symbols, written
# to /dev/null. Quillarc is timed twice: the program itself in batch mode
# (quillarc -batch count=COUNT length=LENGTH, whole process, start-up included) and the bare
# generator in a small tool (bench/quillarc_batch_bench.cpp). Prints passwords per second and
# how many times faster (or slower) each is than pwgen and apg.
#
#   bench/compare-peers.sh [COUNT [LENGTH]]     (default 1000000 16)
#
# BUILD_DIR selects the build folder (default: build/ in the repository); it is configured with
# Ninja when it holds no configured build yet. RUNS (default 3) is how often Quillarc and pwgen
# run; the fastest run counts. APG_SECONDS bounds the time spent on apg (default 60): apg makes
# each password slowly, so when the full count would take longer it is timed on a smaller
# count and the rate is scaled, which the output says.
set -euo pipefail

count=${1:-1000000}
length=${2:-16}
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$repo/build}
runs=${RUNS:-3}
apg_seconds=${APG_SECONDS:-60}
# Our target: the program's batch mode at least this many times as fast as pwgen.
pwgen_target=60

missing=()
command -v pwgen >/dev/null || missing+=(pwgen)
command -v apg >/dev/null || missing+=(apg)
if ((${#missing[@]} > 0)); then
    sudo=""
    if [[ $(id -u) -ne 0 ]]; then
        sudo=sudo
    fi
    echo "Installing ${missing[*]} ..." >&2
    $sudo apt-get update -q >&2
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >&2
fi

if [[ ! -f $build_dir/CMakeCache.txt ]]; then
    cmake -S "$repo" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
fi
cmake --build "$build_dir" --target quillarc quillarc_batch_bench >&2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Copies, so that a rebuild in the build folder during the runs cannot swap a program midway.
mkdir -p "$work/bin"
cp "$build_dir/bench/quillarc_batch_bench" "$build_dir/app/quillarc" "$work/bin/"
# Stripped, as the package installs it: the symbols and debug information that a build keeps
# made every start 20 to 37 us slower here, which is the build's cost, not the program's.
strip "$work/bin/quillarc"
tool=$work/bin/quillarc_batch_bench
program=$work/bin/quillarc
# The program reads its start settings from the user's folders: a fresh home gives it the
# default character classes and keeps the user's files out of reach. Batch mode needs no
# display; naming the offscreen platform keeps a desktop's X server out of the timing.
program_env=(env HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_DATA_HOME="$work/.local/share"
    XDG_CACHE_HOME="$work/.cache" XDG_RUNTIME_DIR="$work" LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen)
chmod 700 "$work"

now() { date +%s.%N; }

# Seconds the given command takes with its output thrown away.
seconds() {
    local start end
    start=$(now)
    "$@" >/dev/null
    end=$(now)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

# The fastest of RUNS runs of the command, in seconds.
best_seconds() {
    local best="" took
    for ((i = 0; i < runs; i++)); do
        took=$(seconds "$@")
        if [[ -z $best ]] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then
            best=$took
        fi
    done
    echo "$best"
}

rate() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.0f", n / t }'; }
speedup() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }

# A timing is only worth something when the passwords are there: the right number of lines of
# the right length.
check_output() {
    local name=$1
    shift
    "$@" 1000 "$length" >"$work/check.txt"
    if ! awk -v n=1000 -v l="$length" 'length($0) != l { bad = 1 } END { exit !(NR == n && !bad) }' \
        "$work/check.txt"; then
        echo "$name did not print 1000 passwords of $length characters" >&2
        exit 1
    fi
}
program_batch() { "${program_env[@]}" "$program" -batch "count=$1" "length=$2"; }
tool_batch() { "$tool" "$1" "$2"; }
pwgen_batch() { pwgen -1 -s -y "$2" "$1"; }
apg_batch() { apg -a 1 -m "$2" -x "$2" -n "$1" -M SNCL; }
for generator in program_batch tool_batch pwgen_batch apg_batch; do
    check_output "$generator" "$generator"
done

program_time=$(best_seconds program_batch "$count" "$length")
program_rate=$(rate "$count" "$program_time")
tool_time=$(best_seconds tool_batch "$count" "$length")
tool_rate=$(rate "$count" "$tool_time")

pwgen_time=$(best_seconds pwgen_batch "$count" "$length")
pwgen_rate=$(rate "$count" "$pwgen_time")

# A short probe tells whether apg gets through the full count within APG_SECONDS.
probe=2000
if ((count < probe)); then
    probe=$count
fi
probe_time=$(seconds apg_batch "$probe" "$length")
apg_count=$(awk -v c="$count" -v p="$probe" -v t="$probe_time" -v limit="$apg_seconds" \
    'BEGIN { n = int(p * limit / (t > 0 ? t : 0.001)); if (n >= c) n = c; if (n < p) n = p; print n }')
if ((apg_count == probe)); then
    apg_time=$probe_time
else
    apg_time=$(seconds apg_batch "$apg_count" "$length")
fi
apg_rate=$(rate "$apg_count" "$apg_time")

printf '%d passwords of %d characters each (upper, lower, digits, symbols), output to /dev/null, ' \
    "$count" "$length"
printf 'fastest of %d runs (apg: one)\n\n' "$runs"
printf '%-22s %12s %10s %14s %10s %10s\n' program passwords seconds passwords/s 'vs pwgen' 'vs apg'
row() {
    printf '%-22s %12d %10s %14d %10s %10s\n' "$1" "$2" "$3" "$4" "$(speedup "$4" "$pwgen_rate")" \
        "$(speedup "$4" "$apg_rate")"
}
row 'quillarc -batch' "$count" "$program_time" "$program_rate"
row 'quillarc_batch_bench' "$count" "$tool_time" "$tool_rate"
row 'pwgen -s -y' "$count" "$pwgen_time" "$pwgen_rate"
row 'apg -a 1 -M SNCL' "$apg_count" "$apg_time" "$apg_rate"
if ((apg_count < count)); then
    printf '\napg was timed on %d passwords only; at its rate the full %d would take about %s s.\n' \
        "$apg_count" "$count" "$(awk -v c="$count" -v r="$apg_rate" 'BEGIN { printf "%.0f", c / r }')"
fi
ratio=$(awk -v a="$program_rate" -v b="$pwgen_rate" 'BEGIN { printf "%.1f", a / b }')
printf '\nquillarc -batch / pwgen: %sx (target >= %sx: %s)\n' "$ratio" "$pwgen_target" \
    "$(awk -v r="$ratio" -v t="$pwgen_target" 'BEGIN { print (r >= t) ? "met" : "NOT MET" }')"

# Passphrases of six words from the built-in English list, written the same way.
phrase_time=$(best_seconds "${program_env[@]}" "$program" -batch words=6 count="$count")
printf '\nquillarc -batch words=6 count=%d: %s s, %d passphrases/s (target >= 1000000)\n' "$count" \
    "$phrase_time" "$(rate "$count" "$phrase_time")"

# One password per call, as provisioning scripts and shell aliases make them: the whole start of
# the program counts. hyperfine runs each call itself, without a shell and without an env or date
# process around it (-N), SINGLE_RUNS times (default 60) after warm-up, both programs in the same
# run; the environment is set once for the whole hyperfine run instead of through env per call.
single_runs=${SINGLE_RUNS:-60}
# Peak resident memory of one run in MB.
peak_mb() {
    /usr/bin/time -f '%M' -o "$work/peak.txt" "$@" >/dev/null
    awk '{ printf "%.1f", $1 / 1024 }' "$work/peak.txt"
}
if ! command -v hyperfine >/dev/null; then
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo=sudo
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q hyperfine >&2
fi
printf '\nOne password of 16 characters per call (hyperfine -N, %d runs each, in one run):\n' "$single_runs"
HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_DATA_HOME="$work/.local/share" XDG_CACHE_HOME="$work/.cache" \
    XDG_RUNTIME_DIR="$work" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    hyperfine -N --warmup 10 --runs "$single_runs" --export-json "$work/single.json" --style basic \
    "$program -batch count=1 length=16" "$program --version" "pwgen -1 -s -y 16 1" >&2
awk -v RS='"command"' 'NR > 1 { match($0, /"median": *[0-9.e-]+/); m = substr($0, RSTART, RLENGTH);
        sub(/.*: */, "", m); median[NR - 1] = m }
    END { printf "  quillarc -batch count=1 length=16  %6.0f us median  (%.2fx pwgen, target <= 1.0x)\n", median[1] * 1e6, median[1] / median[3];
          printf "  quillarc --version                 %6.0f us median  (%.2fx pwgen)\n", median[2] * 1e6, median[2] / median[3];
          printf "  pwgen -1 -s -y 16 1                %6.0f us median\n", median[3] * 1e6 }' "$work/single.json"
# The same calls once more, the two programs started in turn rather than one after the other.
printf '\nThe same, %d starts each, taken in turn (bench/interleaved-starts.py):\n' "$((single_runs * 25))"
python3 "$repo/bench/interleaved-starts.py" "$((single_runs * 25))" "$program -batch count=1 length=16" \
    "$program --version" "pwgen -1 -s -y 16 1" | sed 's/^/  /'
printf '  peak memory: quillarc -batch count=1 length=16 %s MB, pwgen %s MB (target <= 2 MB)\n' \
    "$(peak_mb "${program_env[@]}" "$program" -batch count=1 length=16)" "$(peak_mb pwgen -1 -s -y 16 1)"

# A settings file whose lower-case set is LARGE_SET_MB megabytes: two passwords from it. The pool
# is built once from the whole set, so this shows what building it costs in time and memory.
# Once with the lower-case class alone, and once beside the default classes: there the class rule
# almost never holds, so each password also makes the 1,000,001 candidates of the retry bound.
large_mb=${LARGE_SET_MB:-50}
large_file() {
    printf '[general]\r\nletters_lowercase='
    head -c $((large_mb * 1024 * 1024)) /dev/zero | tr '\0' 'q'
    printf '\r\n[password]\r\nlength=16\r\n%b' "$1"
}
large_file 'use_letters_uppercase=0\r\nuse_digits=0\r\nuse_specialcharacters=0\r\n' >"$work/large-alone.qks"
large_file '' >"$work/large-beside.qks"
printf '\nA settings file with a %d MB set, -batch count=2 (target <= 1 s, <= 400 MB):\n' "$large_mb"
for kind in alone beside; do
    large_batch=("${program_env[@]}" "$program" -batch "$work/large-$kind.qks" count=2)
    printf '  %-7s %8s s  %s MB peak\n' "$kind" "$(seconds "${large_batch[@]}")" "$(peak_mb "${large_batch[@]}")"
done
