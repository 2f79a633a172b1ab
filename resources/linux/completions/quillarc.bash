# bash completion for quillarc
_quillarc() {
    local line=${COMP_LINE:0:COMP_POINT}
    local cur=${line##*[[:space:]]}
    local -a words
    read -ra words <<<"${line%"$cur"}"
    local previous=${words[${#words[@]}-1]}
    local -a replies=()
    local IFS=$'\n'
    if [[ $previous == --rules ]]; then
        # A web site's domain: nothing to offer.
        COMPREPLY=()
        return
    fi
    case $cur in
    format=*)
        replies=($(compgen -P format= -W $'lines\njson\nnul' -- "${cur#format=}"))
        ;;
    wordlist=*)
        replies=($(compgen -P wordlist= -f -- "${cur#wordlist=}"))
        ;;
    *=*) ;;
    -*)
        replies=($(compgen -W $'-h\n--help\n-V\n--version\n-batch\n-cl\n--entropy\n--rules\n-0' -- "$cur"))
        ;;
    *)
        replies=($(compgen -W $'count=\nlength=\nwords=\nseparator=\nrules=\nbits=\nsite=\nformat=\nwordlist=' -- "$cur")
            $(compgen -d -- "$cur") $(compgen -f -X '!*.[qQ][kK][sS]' -- "$cur"))
        ;;
    esac
    # bash splits words at "=": a reply replaces only what follows the last one.
    if [[ $cur == *=* && $COMP_WORDBREAKS == *=* ]]; then
        local typed=${cur%=*}=
        replies=("${replies[@]#"$typed"}")
    fi
    COMPREPLY=("${replies[@]}")
    # A key takes its value right after the "=".
    if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]]; then
        compopt -o nospace 2>/dev/null
    fi
    return 0
}
complete -o filenames -F _quillarc quillarc
