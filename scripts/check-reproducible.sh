#!/usr/bin/env bash
# Builds the Debian package twice from the same sources, each time in a fresh copy of the tree in
# its own folder (so that every path differs), and compares the two packages byte by byte. On a
# difference, diffoscope (when installed) or a listing of both packages says where.
# Usage: scripts/check-reproducible.sh [WORK-FOLDER]   (default: a temporary folder)
set -euo pipefail

source_tree=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d)}
mkdir -p "$work"
jobs=$(nproc 2>/dev/null || echo 2)

build_in() {
    local folder=$1
    rm -rf "$folder"
    mkdir -p "$folder"
    # The tracked files only, as a fresh clone has them.
    git -C "$source_tree" ls-files -z | (cd "$source_tree" && xargs -0 cp --parents -t "$folder")
    make -C "$folder" --no-print-directory package BUILD_DIR=build JOBS="$jobs" >"$folder.log" 2>&1 || {
        echo "the build in $folder failed; see $folder.log" >&2
        exit 1
    }
    ls "$folder"/build/quillarc_*.deb
}

first=$(build_in "$work/first")
second=$(build_in "$work/second-build-folder")
if cmp -s "$first" "$second"; then
    echo "reproducible: $(basename "$first") is the same in both builds ($(sha256sum <"$first" | cut -c1-16))"
    exit 0
fi
echo "NOT reproducible: the two builds of $(basename "$first") differ" >&2
if command -v diffoscope >/dev/null 2>&1; then
    diffoscope "$first" "$second" >&2 || true
else
    diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") >&2 || true
    echo "(install diffoscope for a file-by-file report)" >&2
fi
exit 1
