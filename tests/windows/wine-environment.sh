# What the scripts that run Quillarc's Windows programs under Wine share; sourced, not run.
# Exit code 77 (skipped, for CTest) when MinGW-w64 or Wine is missing or Wine cannot start a
# program here; a skip is never a pass.

quillarc_wine_skip() {
    echo "SKIPPED: $*"
    exit 77
}

quillarc_wine_require_tools() {
    command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 || quillarc_wine_skip "MinGW-w64 is not installed (g++-mingw-w64-x86-64)"
    command -v wine >/dev/null 2>&1 || quillarc_wine_skip "Wine is not installed (wine, wine64)"
}

# quillarc_wine_environment <work folder>
# Wine keeps its C: drive and registry in the prefix and links the Windows user folders
# (Desktop, Documents, ...) to $HOME; both stay inside the work folder, so that a test never
# touches the real user's files. No menu entries for the links a test creates, no .NET or Gecko
# installer prompts, and no display: the tests need only message-only windows.
quillarc_wine_environment() {
    mkdir -p "$1/home" || exit 1
    export WINEPREFIX=$1/wine-prefix
    export HOME=$1/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    unset DISPLAY WAYLAND_DISPLAY
}

# quillarc_wine_build <project folder> <build folder> [cmake options...]
# Configures a project once with the MinGW toolchain file of $quillarc_source_dir and builds it.
quillarc_wine_build() {
    local project=$1 build=$2
    shift 2
    local generator=()
    command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$project" -B "$build" "${generator[@]}" \
            -DCMAKE_TOOLCHAIN_FILE="$quillarc_source_dir/cmake/mingw-w64-x86_64.cmake" "$@" || exit 1
    fi
    cmake --build "$build" -j 2 || exit 1
}

# The first start creates the prefix; a Wine that cannot start even its own shell here
# (no usable wineserver, a broken installation) is a reason to skip, not a failure.
quillarc_wine_start_or_skip() {
    if ! wine cmd /c exit 0 >/dev/null 2>&1; then
        command -v wineserver >/dev/null 2>&1 && wineserver -k >/dev/null 2>&1
        quillarc_wine_skip "Wine cannot start programs on this machine"
    fi
}

# Waits for this prefix's wineserver to end, so that nothing of the run outlives the test.
quillarc_wine_finish() {
    command -v wineserver >/dev/null 2>&1 && wineserver -w
}
