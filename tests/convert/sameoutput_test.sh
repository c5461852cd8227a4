#!/usr/bin/env bash
# sameoutput_test.sh REFERENCE TOOL LISTING...: every listing converts with TOOL
# exactly as with REFERENCE (the native build against the Windows one under
# Wine): the same destination bytes, exit status, standard output and standard
# error, with the decimal point and, when COMMA_LOCALE names a locale whose
# separator is a comma, with the comma too, also for a copy of each listing
# with every point turned into a comma.
set -u
reference=$1
tool=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
cases=0

convert() {  # program, listing, locale, result folder
    mkdir -p "$4"
    LC_ALL=$3 "$1" "$2" "$4/out.pcb" >"$4/stdout" 2>"$4/stderr"
    echo $? >"$4/status"
}

locales=(C)
listings=("$@")
if [ -n "${COMMA_LOCALE:-}" ]; then
    locales+=("$COMMA_LOCALE")
    for listing in "$@"; do
        copy=$work/comma-$((${#listings[@]})).txt
        tr . , <"$listing" >"$copy"
        listings+=("$copy")
    done
fi
for listing in "${listings[@]}"; do
    for locale in "${locales[@]}"; do
        cases=$((cases + 1))
        convert "$reference" "$listing" "$locale" "$work/reference"
        convert "$tool" "$listing" "$locale" "$work/tool"
        for part in out.pcb stdout stderr status; do
            if ! cmp -s "$work/reference/$part" "$work/tool/$part"; then
                echo "FAIL $listing ($locale): $part differs"
                diff <(od -c "$work/reference/$part") <(od -c "$work/tool/$part") | head -8
                failed=1
            fi
        done
        rm -rf "$work/reference" "$work/tool"
    done
done
echo "$cases conversions compared"
exit $failed
