#!/usr/bin/env bash
# The shells' completions of padloom-convert and padloom-render: each offers
# exactly the options --help lists, so neither can drift from the other; bash's
# and fish's are driven as the shells drive them (options, --decimal-mark=
# values, folders for -o, files for operands), zsh's must parse.
# completions_test.sh CONVERT RENDER COMPLETIONS_DIR
set -u
convert=$(realpath "$1")
render=$(realpath "$2")
completions=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir boards
touch board.txt
failed=0

check() {  # what, expected, actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
        failed=1
    fi
}

# The options of a --help text, one a line, sorted: "-o", "--output-dir=" for
# one that takes a value.
help_options() {
    "$1" --help | grep -E '^ +-' | grep -oE '(^|[ ,])--?[a-z][a-z-]*=?|(^| )--( |$)' |
        tr -d ' ,' | sort -u
}

# bash: what the completion function offers for a command line ending at its
# cursor, one a line, sorted.
bash_complete() {  # program, function, line
    bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"
        compopt() { :; }  # only a running completion has options to set
        COMP_LINE=$3
        COMP_POINT=${#COMP_LINE}
        read -ra COMP_WORDS <<<"$COMP_LINE"
        [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
        # bash splits a word at "=" too, as it does when it completes.
        words=()
        for word in "${COMP_WORDS[@]}"; do
            if [[ $word == --*=* ]]; then words+=("${word%%=*}" "=" "${word#*=}"); else words+=("$word"); fi
        done
        COMP_WORDS=("${words[@]}")
        [[ ${COMP_WORDS[-1]} == "=" ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        "$2" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$completions/bash/$1" "$2" "$3" | sort
}

fish_complete() {  # program, line
    fish -c 'source $argv[1]; complete -C$argv[2]' "$completions/fish/$1.fish" "$2" | cut -f1 | sort
}

for program in padloom-convert padloom-render; do
    tool=$convert
    [ $program = padloom-render ] && tool=$render
    wanted=$(help_options "$tool")
    function=_${program//-/_}
    check "$program: bash offers --help's options" "$wanted" "$(bash_complete $program "$function" "$program -")"
    long=$(grep -- '^--' <<<"$wanted" | grep -v '^--$' | tr -d =)
    check "$program: fish offers --help's long options" "$long" "$(fish_complete $program "$program --")"
    short=$(grep -E -- '^-[a-z]$' <<<"$wanted")
    check "$program: fish offers --help's short options" "$short" \
        "$(fish -c 'source $argv[1]; complete -c $argv[2]' "$completions/fish/$program.fish" $program |
            grep -oE -- ' -s [a-z]' | sed 's/ -s /-/' | sort)"
    # zsh: long and short options named in its file, and the file parses.
    check "$program: zsh names --help's options" "$(tr -d = <<<"$wanted" | grep -v '^--$')" \
        "$(grep -oE -- "[{'( )]--?[a-z][a-z-]*" "$completions/zsh/_$program" | cut -c2- | sort -u)"
    zsh -n "$completions/zsh/_$program" || check "$program: zsh file parses" 0 $?
    fish -n "$completions/fish/$program.fish" || check "$program: fish file parses" 0 $?
    check "$program: bash, files for an operand" "$(printf '%s\n' board.txt boards)" \
        "$(bash_complete $program "$function" "$program bo")"
done

check "bash: --re completes to --report=" "--report=" "$(bash_complete padloom-convert _padloom_convert 'padloom-convert --re')"
check "bash: --decimal-mark= values" "$(printf '%s\n' , .)" \
    "$(bash_complete padloom-convert _padloom_convert 'padloom-convert --decimal-mark=')"
check "bash: folders only for -o" "boards" "$(bash_complete padloom-convert _padloom_convert 'padloom-convert -o bo')"
check "bash: folders only for --output-dir=" "boards" \
    "$(bash_complete padloom-convert _padloom_convert 'padloom-convert --output-dir=bo')"
check "bash: files for --report=" "$(printf '%s\n' board.txt boards)" \
    "$(bash_complete padloom-convert _padloom_convert 'padloom-convert --report=bo')"
check "fish: --re completes to --report" "--report" "$(fish_complete padloom-convert 'padloom-convert --re')"
# fish keeps a candidate starting with "." back until one is typed.
check "fish: --decimal-mark= values" "$(printf '%s\n' --decimal-mark=, --decimal-mark=.)" \
    "$( (fish_complete padloom-convert 'padloom-convert --decimal-mark='
         fish_complete padloom-convert 'padloom-convert --decimal-mark=.') | sort)"
check "fish: folders only for -o" "boards/" "$(fish_complete padloom-convert 'padloom-convert -o bo')"
exit $failed
