#!/usr/bin/env bash
# Times how fast Quillarc makes passwords next to two command-line generators, pwgen and apg:
# COUNT passwords of LENGTH characters each, upper and lower case, digits and symbols, written
# to /dev/null. Prints passwords per second and how many times faster (or slower) we are.
#
#   bench/compare-peers.sh [COUNT [LENGTH]]     (default 1000000 16)
#
# BUILD_DIR selects the build folder (default: build/ in the repository); it is configured with
# Ninja when it holds no configured build yet. APG_SECONDS bounds the time spent on apg (default
# 60): apg makes each password slowly, so when the full count would take longer it is timed on
# a smaller count and the rate is scaled, which the output says.
set -euo pipefail

count=${1:-1000000}
length=${2:-16}
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$repo/build}
apg_seconds=${APG_SECONDS:-60}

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
cmake --build "$build_dir" --target quillarc_batch_bench >&2
ours=$build_dir/bench/quillarc_batch_bench

now() { date +%s.%N; }

# Seconds the given command takes with its output thrown away.
seconds() {
    local start end
    start=$(now)
    "$@" >/dev/null
    end=$(now)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

rate() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.0f", n / t }'; }

ours_time=$(seconds "$ours" "$count" "$length")
ours_rate=$(rate "$count" "$ours_time")

pwgen_time=$(seconds pwgen -1 -s -y "$length" "$count")
pwgen_rate=$(rate "$count" "$pwgen_time")

# A short probe tells whether apg gets through the full count within APG_SECONDS.
probe=2000
if ((count < probe)); then
    probe=$count
fi
probe_time=$(seconds apg -a 1 -m "$length" -x "$length" -n "$probe" -M SNCL)
apg_count=$(awk -v c="$count" -v p="$probe" -v t="$probe_time" -v limit="$apg_seconds" \
    'BEGIN { n = int(p * limit / (t > 0 ? t : 0.001)); if (n >= c) n = c; if (n < p) n = p; print n }')
if ((apg_count == probe)); then
    apg_time=$probe_time
else
    apg_time=$(seconds apg -a 1 -m "$length" -x "$length" -n "$apg_count" -M SNCL)
fi
apg_rate=$(rate "$apg_count" "$apg_time")

printf '%d passwords of %d characters each (upper, lower, digits, symbols), output to /dev/null\n\n' \
    "$count" "$length"
printf '%-10s %12s %10s %16s %12s\n' program passwords seconds passwords/s 'ours/peer'
printf '%-10s %12d %10s %16d %12s\n' quillarc "$count" "$ours_time" "$ours_rate" -
printf '%-10s %12d %10s %16d %11sx\n' pwgen "$count" "$pwgen_time" "$pwgen_rate" \
    "$(awk -v a="$ours_rate" -v b="$pwgen_rate" 'BEGIN { printf "%.2f", a / b }')"
printf '%-10s %12d %10s %16d %11sx\n' apg "$apg_count" "$apg_time" "$apg_rate" \
    "$(awk -v a="$ours_rate" -v b="$apg_rate" 'BEGIN { printf "%.2f", a / b }')"
if ((apg_count < count)); then
    printf '\napg was timed on %d passwords only; at its rate the full %d would take about %s s.\n' \
        "$apg_count" "$count" "$(awk -v c="$count" -v r="$apg_rate" 'BEGIN { printf "%.0f", c / r }')"
fi
