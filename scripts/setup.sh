#!/usr/bin/env bash
# Installs what Quillarc needs to build and test, on Debian and Ubuntu. Safe to run again:
# it only installs what is missing. With --fuzz it also installs clang and its libFuzzer.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config make
    qt6-base-dev libgl-dev qt6-translations-l10n
    libzxcvbn-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core fonts-wqy-microhei
    xvfb xauth libx11-dev
    xdg-utils shared-mime-info desktop-file-utils libfile-mimeinfo-perl
    dpkg-dev lintian appstream file libxml2-utils man-db
    zsh fish
    g++-mingw-w64-x86-64 wine wine64
    locales
)
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang libclang-rt-dev)
fi

missing=()
if command -v dpkg-query >/dev/null 2>&1; then
    for package in "${packages[@]}"; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
        [ "$status" = "installed" ] || missing+=("$package")
    done
fi

if ! command -v apt-get >/dev/null 2>&1; then
    echo "This setup script installs packages on Debian and Ubuntu only." >&2
    echo "On other systems, install the equivalents of these packages by hand:" >&2
    echo "  ${packages[*]}" >&2
    echo "(CMake 3.25 or newer, Ninja, a C++20 compiler, Qt 6 Widgets, libzxcvbn, GoogleTest," >&2
    echo " GoogleMock and Google Benchmark), then run the make target again." >&2
    exit 1
fi

# The Windows command line's check of the display language runs Wine in a German locale.
missing_locale=false
locale -a 2>/dev/null | grep -qix 'de_DE.utf8' || missing_locale=true

[ ${#missing[@]} -eq 0 ] && ! $missing_locale && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        if [ ${#missing[@]} -eq 0 ]; then
            echo "No de_DE.UTF-8 locale and no sudo to add it; one check of the Windows program is skipped" >&2
            exit 0
        fi
        echo "Not running as root and sudo is not available; please install: ${missing[*]}" >&2
        exit 1
    fi
    sudo=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if $missing_locale; then
    echo "Adding the de_DE.UTF-8 locale"
    "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 ||
        echo "Could not add the de_DE.UTF-8 locale; one check of the Windows program is skipped" >&2
fi
