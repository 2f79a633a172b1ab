#!/usr/bin/env bash
# Cross-builds quillarc.exe, the Windows console program, with MinGW-w64 from the project's own
# CMake files and checks it under Wine (command_line_checks.py):
#   run-command-line-under-wine.sh <source folder> <build folder>
# Everything is built and kept in <build folder>/windows-command-line, Wine's prefix and HOME
# included. Exit code 77 (skipped, for CTest) when MinGW-w64, Wine or Python is missing or Wine
# cannot start a program here; a skip is never a pass.
set -u

if [ $# -ne 2 ]; then
    echo "usage: $0 <source folder> <build folder>" >&2
    exit 2
fi
quillarc_source_dir=$(cd "$1" && pwd) || exit 2
work=$(mkdir -p "$2/windows-command-line" && cd "$2/windows-command-line" && pwd) || exit 1
. "$quillarc_source_dir/tests/windows/wine-environment.sh"

quillarc_wine_require_tools
command -v python3 >/dev/null 2>&1 || quillarc_wine_skip "Python 3 is not installed"
quillarc_wine_environment "$work"
# The program as a Windows build of the project makes it: the core without the window, which
# needs Qt for Windows, and without the tests, which need GoogleTest.
quillarc_wine_build "$quillarc_source_dir" "$work/program" -DCMAKE_BUILD_TYPE=Release \
    -DQUILLARC_BUILD_WINDOW=OFF -DQUILLARC_BUILD_TESTS=OFF -DQUILLARC_BUILD_BENCH=OFF
quillarc_wine_build "$quillarc_source_dir/tests/windows/command_line" "$work/helpers" -DCMAKE_BUILD_TYPE=Release
quillarc_wine_start_or_skip

python3 "$quillarc_source_dir/tests/windows/command_line_checks.py" \
    "$work/program/app/quillarc.exe" "$work/helpers" "$work/checks"
status=$?
quillarc_wine_finish
exit $status
