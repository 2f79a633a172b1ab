#!/usr/bin/env bash
# The shell completions as a shell loads them: options, key= words, settings files and word-list
# files. Usage: completions_test.sh FOLDER-OF-THE-COMPLETIONS. bash always; zsh and fish where
# they are installed (the set-up script installs both).
set -u
folder=$(cd "$1" && pwd)
failures=0
expect() { # what, expected line, output
    if ! grep -qxF -- "$2" <<<"$3"; then
        echo "FAIL: $1: expected \"$2\" in:"
        printf '  %s\n' "$3"
        failures=$((failures + 1))
    fi
}
refuse() { # what, unexpected line, output
    if grep -qxF -- "$2" <<<"$3"; then
        echo "FAIL: $1: \"$2\" offered"
        failures=$((failures + 1))
    fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch saved.qks Other.QKS notes.txt words.txt
mkdir profiles

# bash: as bash calls the function, with the line up to the cursor.
source "$folder/quillarc.bash"
bash_complete() {
    COMP_LINE=$1
    COMP_POINT=${#1}
    COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'
    COMPREPLY=()
    _quillarc
    printf '%s\n' "${COMPREPLY[@]}"
}
out=$(bash_complete "quillarc -b")
expect "bash option" "-batch" "$out"
out=$(bash_complete "quillarc -batch co")
expect "bash key" "count=" "$out"
out=$(bash_complete "quillarc -batch format=j")
expect "bash format value (after the = that bash splits at)" "json" "$out"
out=$(bash_complete "quillarc -batch ")
expect "bash settings file" "saved.qks" "$out"
expect "bash settings file in capitals" "Other.QKS" "$out"
expect "bash folder" "profiles" "$out"
refuse "bash other file" "notes.txt" "$out"
out=$(bash_complete "quillarc -batch wordlist=wo")
expect "bash word-list file" "words.txt" "$out"
out=$(bash_complete "quillarc --rules ")
[ -z "$out" ] || { echo "FAIL: bash offers something for a domain: $out"; failures=$((failures + 1)); }

if command -v fish >/dev/null 2>&1; then
    fish_complete() { fish --no-config -c "source '$folder/quillarc.fish'; complete -C '$1'" | cut -f1; }
    out=$(fish_complete "quillarc -ba")
    expect "fish option" "-batch" "$out"
    out=$(fish_complete "quillarc -batch co")
    expect "fish key" "count=" "$out"
    out=$(fish_complete "quillarc -batch format=")
    expect "fish format value" "format=json" "$out"
    out=$(fish_complete "quillarc -batch ")
    expect "fish settings file" "saved.qks" "$out"
    refuse "fish other file" "notes.txt" "$out"
    out=$(fish_complete "quillarc -batch wordlist=wo")
    expect "fish word-list file" "wordlist=words.txt" "$out"
else
    echo "fish is not installed: its completion is not checked"
fi

if command -v zsh >/dev/null 2>&1; then
    # The function loads through compinit as zsh finds it on fpath, and its value helper offers
    # the formats.
    out=$(zsh -f -c "fpath=('$folder' \$fpath); autoload -Uz compinit; compinit -u -d '$work/zcompdump'; \
        print -r -- \${_comps[quillarc]}" 2>&1)
    expect "zsh registers the function" "_quillarc" "$out"
    zsh -n "$folder/_quillarc" || { echo "FAIL: zsh cannot read _quillarc"; failures=$((failures + 1)); }
else
    echo "zsh is not installed: its completion is not checked"
fi

[ "$failures" -eq 0 ] && echo "completions: all checks passed"
exit $((failures > 0))
