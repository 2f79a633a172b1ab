#!/usr/bin/env bash
# Builds the Win32 backend test with MinGW-w64 and runs it under Wine:
#   run-under-wine.sh <source folder> <build folder>
# The MinGW project is built in <build folder>/windows. Exit code 77 (skipped, for CTest)
# when MinGW-w64 or Wine is missing or Wine cannot start a program here; a skip is never a pass.
set -u

if [ $# -ne 2 ]; then
    echo "usage: $0 <source folder> <build folder>" >&2
    exit 2
fi
source_dir=$(cd "$1" && pwd) || exit 2
work=$2/windows

skip() {
    echo "SKIPPED: $*"
    exit 77
}

command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 || skip "MinGW-w64 is not installed (g++-mingw-w64-x86-64)"
command -v wine >/dev/null 2>&1 || skip "Wine is not installed (wine, wine64)"

mkdir -p "$work/home" || exit 1
# Wine keeps its C: drive and registry in the prefix and links the Windows user folders
# (Desktop, Documents, ...) to $HOME; both stay inside the build folder, so that the test
# never touches the real user's files. No menu entries for the links the test creates, no
# .NET or Gecko installer prompts, and no display: the test needs only message-only windows.
export WINEPREFIX=$work/wine-prefix
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$work/CMakeCache.txt" ]; then
    cmake -S "$source_dir/tests/windows" -B "$work" "${generator[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo ||
        exit 1
fi
cmake --build "$work" -j 2 || exit 1

# The first start creates the prefix; a Wine that cannot start even its own shell here
# (no usable wineserver, a broken installation) is a reason to skip, not a failure.
if ! wine cmd /c exit 0 >/dev/null 2>&1; then
    command -v wineserver >/dev/null 2>&1 && wineserver -k >/dev/null 2>&1
    skip "Wine cannot start programs on this machine"
fi

wine "$work/platform_win_test.exe"
status=$?
# Wait for this prefix's wineserver to end, so that nothing of the run outlives the test.
command -v wineserver >/dev/null 2>&1 && wineserver -w
exit $status
