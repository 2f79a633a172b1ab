#!/usr/bin/env bash
# Each language's pictures name the program as that language does: "Quillarek" in the German
# ones, "Quillarc" in all others. The picture script runs with a stand-in for ImageMagick
# that records every text it is asked to draw, and where.
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/convert" <<'STANDIN'
#!/usr/bin/env bash
if [ "$1" = -version ]; then echo "Version: ImageMagick (stand-in)"; exit 0; fi
args=("$@")
target="${args[-1]}"
for ((i = 0; i < ${#args[@]}; i++)); do
    # -annotate <offset> <text>
    if [ "${args[$i]}" = -annotate ]; then
        printf '%s\t%s\n' "$(basename "${target#*:}")" "${args[$((i + 2))]}" >>"$TEXTS"
    fi
done
STANDIN
chmod +x "$work/convert"

export TEXTS="$work/texts"
: >"$TEXTS"
CONVERT="$work/convert" OUT="$work/out" bash "$script" >/dev/null

failures=0
checked=0
while IFS=$'\t' read -r picture text; do
    case "$picture" in
    *_de.*) own=Quillarek ;;
    *_en.* | *_es.* | *_fr.*) own=Quillarc ;;
    *) continue ;;
    esac
    for name in Quillarc Quillarek; do
        if [ "$name" != "$own" ] && grep -qw "$name" <<<"$text"; then
            echo "$picture says \"$text\": its language calls the program $own" >&2
            failures=$((failures + 1))
        fi
    done
    if grep -qw "$own" <<<"$text"; then checked=$((checked + 1)); fi
done <"$TEXTS"

# Splash, header and donation pictures all name the program; a script that draws no names
# would pass the check above without proving anything.
if [ "$checked" -lt 8 ]; then
    echo "only $checked texts name the program; expected every splash, header and donation picture to" >&2
    failures=$((failures + 1))
fi
exit $((failures > 0))
