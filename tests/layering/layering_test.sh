#!/usr/bin/env bash
# The layers of the tree, lowest first. A source may include headers of its own layer and of
# the layers before it, never of one after it; nothing under core/ includes a toolkit header.
# Run with the top of the repository as the only argument.
set -u
cd "$1" || exit 2

layers=(core/text core/platform core/storage core/language core/settings core/program
        core/generator core/strength core/password core/batch
        resources gui/layout gui/widgets gui/startup gui/settings gui/program gui/window app)

layer_of() {
    local i
    for i in "${!layers[@]}"; do
        case "$1" in "${layers[$i]}"/*) echo "$i"; return ;; esac
    done
    echo -1
}

faults=0
while IFS= read -r file; do
    own=$(layer_of "$file")
    while IFS= read -r included; do
        theirs=$(layer_of "$included")
        if [ "$theirs" -lt 0 ] || [ "$theirs" -gt "$own" ]; then
            echo "$file includes $included, which is not below it"
            faults=$((faults + 1))
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    case "$file" in
    core/*)
        if grep -qE '^#include *[<"](Q[A-Za-z]+|Qt[A-Za-z]+/)' "$file"; then
            echo "$file includes a toolkit header"
            faults=$((faults + 1))
        fi
        ;;
    esac
done < <(find core gui app resources -name '*.h' -o -name '*.cpp' | sort)

[ "$faults" -eq 0 ]
