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
quillarc_source_dir=$(cd "$1" && pwd) || exit 2
work=$2/windows
. "$quillarc_source_dir/tests/windows/wine-environment.sh"

quillarc_wine_require_tools
quillarc_wine_environment "$work"
quillarc_wine_build "$quillarc_source_dir/tests/windows" "$work" -DCMAKE_BUILD_TYPE=RelWithDebInfo
quillarc_wine_start_or_skip

wine "$work/platform_win_test.exe"
status=$?
quillarc_wine_finish
exit $status
