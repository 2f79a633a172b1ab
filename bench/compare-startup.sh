#!/usr/bin/env bash
# Measures how long Quillarc takes from its start until its main window is shown, and how much
# resident memory it holds then, next to a bare Qt window (bench/bare_window.cpp) built from the
# same tree with the same build type. window_probe starts each program and watches the X server
# from outside it: the time is taken when the window with the program's title is mapped (the
# splash screen is another window and does not count); memory is VmRSS when the window appears
# and SETTLE_MS later, once the first paint is done. The programs take turns, RUNS times each,
# after one warm-up start each; medians are printed with the ratios against our targets, which
# are set against the bare window. The bare window with one text label is measured as well, for
# reference: it shows what drawing any text at all costs.
#
#   bench/compare-startup.sh [RUNS [SETTLE_MS]]     (default 20 1000)
#
# Runs in its own Xvfb server, in English, with HOME and the XDG folders in a temporary folder,
# so no user file is read or written. BUILD_DIR selects the build folder (default: build/ in the
# repository); it is configured with Ninja when it holds no configured build yet.
set -euo pipefail

runs=${1:-20}
settle_ms=${2:-1000}
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$repo/build}

# Our targets: at most this many times the bare window's start-up time and memory.
time_target=1.3
memory_target=1.25

command -v Xvfb >/dev/null || { echo "Xvfb is needed (package xvfb)" >&2; exit 1; }

if [[ ! -f $build_dir/CMakeCache.txt ]]; then
    cmake -S "$repo" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
fi
cmake --build "$build_dir" --target quillarc quillarc-window bare_window window_probe >&2
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build_dir/CMakeCache.txt")

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Copies, so that a rebuild in the build folder during the runs cannot swap a program midway.
mkdir -p "$work/bin"
cp "$build_dir/bench/window_probe" "$build_dir/app/quillarc" "$build_dir/bench/bare_window" "$work/bin/"
# The window program starts from beside the command-line program, as in an installation.
if [[ -f $build_dir/app/quillarc-window ]]; then
    cp "$build_dir/app/quillarc-window" "$work/bin/"
fi
probe=$work/bin/window_probe
quillarc=$work/bin/quillarc
bare=$work/bin/bare_window

export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export XDG_STATE_HOME=$HOME/.local/state XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

# Xvfb picks a free display number itself and writes it to the given descriptor; -noreset
# keeps it from resetting (and refusing connections for a moment) each time a program ends.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.05
done
[[ -s $work/display ]] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

measure() {
    local name=$1 title=$2
    shift 2
    "$probe" -s "$settle_ms" "$title" "$@" 2>>"$work/$name.log" >>"$work/$name.txt" ||
        { echo "$name did not show its window:" >&2; cat "$work/$name.log" >&2; exit 1; }
}

bare_title="Bare Qt window"
quillarc_title="Quillarc - by Tevrano"
measure_bare() { measure bare "$bare_title" "$bare"; }
measure_label() { measure bare+label "$bare_title" "$bare" --label; }
measure_quillarc() { measure quillarc "$quillarc_title" "$quillarc"; }

load_before=$(cut -d ' ' -f 1-3 /proc/loadavg)
# The first start of each fills the file cache and the font cache; it is not counted.
measure_bare
measure_label
measure_quillarc
: >"$work/bare.txt"
: >"$work/bare+label.txt"
: >"$work/quillarc.txt"
# Each round in another order, so that neither program always follows the same one.
for ((i = 0; i < runs; i++)); do
    case $((i % 3)) in
    0) measure_bare; measure_quillarc; measure_label ;;
    1) measure_quillarc; measure_label; measure_bare ;;
    2) measure_label; measure_bare; measure_quillarc ;;
    esac
done
load_after=$(cut -d ' ' -f 1-3 /proc/loadavg)

# The median of one column of a result file.
median() {
    sort -n -k "$2" "$1" |
        awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Smallest and largest of one column, to show the spread.
span() { sort -n -k "$2" "$1" | awk -v c="$2" 'NR == 1 { lo = $c } { hi = $c } END { printf "%s-%s", lo, hi }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t) ? "within" : "ABOVE" }'; }

printf 'Start to first shown main window, %d runs each (medians), %s build, Xvfb, settle %d ms\n\n' \
    "$runs" "${build_type:-default}" "$settle_ms"
printf '%-12s %8s %12s %12s %14s\n' program 'ms' 'ms range' 'RSS MB shown' 'RSS MB settled'
for name in bare bare+label quillarc; do
    printf '%-12s %8s %12s %12s %14s\n' "$name" "$(median "$work/$name.txt" 1)" "$(span "$work/$name.txt" 1)" \
        "$(mb "$(median "$work/$name.txt" 2)")" "$(mb "$(median "$work/$name.txt" 3)")"
done

time_ratio=$(ratio "$(median "$work/quillarc.txt" 1)" "$(median "$work/bare.txt" 1)")
memory_ratio=$(ratio "$(median "$work/quillarc.txt" 3)" "$(median "$work/bare.txt" 3)")
printf '\n%-20s time %5sx (target <= %sx: %s)   memory %5sx (target <= %sx: %s; when shown %sx)\n' \
    quillarc/bare "$time_ratio" "$time_target" "$(verdict "$time_ratio" "$time_target")" \
    "$memory_ratio" "$memory_target" "$(verdict "$memory_ratio" "$memory_target")" \
    "$(ratio "$(median "$work/quillarc.txt" 2)" "$(median "$work/bare.txt" 2)")"
printf '%-20s time %5sx   memory %5sx\n' quillarc/bare+label \
    "$(ratio "$(median "$work/quillarc.txt" 1)" "$(median "$work/bare+label.txt" 1)")" \
    "$(ratio "$(median "$work/quillarc.txt" 3)" "$(median "$work/bare+label.txt" 3)")"

# The window started with a settings file whose lower-case set is LARGE_SET_MB megabytes, beside
# the default classes (the class rule almost never holds there, so the first password also runs
# through the retry bound). LARGE_RUNS starts (default 5) after one that fills the file cache.
large_mb=${LARGE_SET_MB:-50}
large_runs=${LARGE_RUNS:-5}
if ((large_runs > 0)); then
    {
        printf '[general]\r\nletters_lowercase='
        head -c $((large_mb * 1024 * 1024)) /dev/zero | tr '\0' 'q'
        printf '\r\n'
    } >"$work/large.qks"
    measure_large() { measure large "$quillarc_title" "$quillarc" "$work/large.qks"; }
    measure_large
    : >"$work/large.txt"
    for ((i = 0; i < large_runs; i++)); do
        measure_large
    done
    printf '\nquillarc with a %d MB set, %d runs (medians): %s ms (%s), RSS %s MB shown, %s MB settled (target <= 1000 ms, <= 400 MB)\n' \
        "$large_mb" "$large_runs" "$(median "$work/large.txt" 1)" "$(span "$work/large.txt" 1)" \
        "$(mb "$(median "$work/large.txt" 2)")" "$(mb "$(median "$work/large.txt" 3)")"
fi
printf 'load average before %s, after %s (%d cores)\n' "$load_before" "$load_after" "$(nproc)"
