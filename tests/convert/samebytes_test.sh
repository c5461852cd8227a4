#!/usr/bin/env bash
# samebytes_test.sh REFERENCE TOOL SOURCE_DIR GENERATE_LISTING SIZE
# Two builds of padloom-convert, the reference (the x86-64 build) and the one
# under test (a cross build, run through its emulator), must end every
# conversion alike: the same destination bytes, exit status, standard output
# and standard error. Inputs: the golden listings, the fuzz corpus's listings,
# the sample board (also through "-" "-"), and a listing of SIZE made by
# GENERATE_LISTING; each under the decimal point and under a comma locale,
# with every decimal point of the listing's numbers turned into a comma.
set -u
reference=$(realpath "$1")
tool=$(realpath "$2")
source=$(realpath "$3")
generate=$(realpath "$4")
size=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/point" "$work/comma" "$work/locales" "$work/reference" "$work/tool"
failed=0
cases=0

# A locale whose decimal separator is the comma, found through LOCPATH; both
# programs read it, the emulated one through the host's file system.
printf 'LC_CTYPE\ncopy "POSIX"\nEND LC_CTYPE\nLC_NUMERIC\ndecimal_point "<U002C>"\nthousands_sep ""\ngrouping -1\nEND LC_NUMERIC\n' \
    >"$work/comma.src"
localedef -c -i "$work/comma.src" -f UTF-8 "$work/locales/xx_COMMA.UTF-8" >/dev/null 2>&1
if [ ! -f "$work/locales/xx_COMMA.UTF-8/LC_NUMERIC" ]; then
    echo "FAIL localedef could not compile the comma locale"
    exit 1
fi
export LOCPATH=$work/locales
unset LANG LC_NUMERIC

# The inputs, each in a copy with points and one with commas between digits.
inputs=()
add() {  # name file
    cp "$2" "$work/point/$1"
    sed -E 's/([0-9])\.([0-9])/\1,\2/g' "$2" >"$work/comma/$1"
    inputs+=("$1")
}
for folder in "$source"/tests/data/*/; do
    add "golden-$(basename "$folder").txt" "$folder/listing.txt"
done
for file in "$source"/tests/fuzz/corpus/convert_fuzz/*; do
    add "corpus-$(basename "$file").txt" "$file"
done
add sample-board.txt "$source/examples/sample-board.txt"
"$generate" "$size" >"$work/generated.txt" 2>/dev/null
add "generated-$size.txt" "$work/generated.txt"
rm "$work/generated.txt"

# run WHO PROGRAM LOCALE INPUT [pipe]: the conversion in WHO's own folder, so
# that both see the same relative destination; leaves WHO/{status,out,err,pcb}.
run() {
    local who=$1 program=$2 locale=$3 input=$4 mode=${5:-files}
    (
        cd "$work/$who" || exit 1
        rm -f out.pcb
        if [ "$mode" = pipe ]; then
            LC_ALL=$locale "$program" - - <"$input" >out.pcb 2>err
        else
            LC_ALL=$locale "$program" "$input" out.pcb >out 2>err
        fi
        echo $? >status
    )
}

same() {  # what: compares the two folders' results
    local file
    cases=$((cases + 1))
    for file in status out err out.pcb; do
        if [ -e "$work/reference/$file" ] || [ -e "$work/tool/$file" ]; then
            if ! cmp -s "$work/reference/$file" "$work/tool/$file"; then
                echo "FAIL $1: $file differs"
                cmp "$work/reference/$file" "$work/tool/$file" 2>&1 | head -n 1
                failed=1
            fi
        fi
    done
}

for mark in point comma; do
    locale=C
    [ "$mark" = comma ] && locale=xx_COMMA.UTF-8
    for name in "${inputs[@]}"; do
        for who in reference tool; do
            rm -f "$work/$who/out"
            program=$reference
            [ "$who" = tool ] && program=$tool
            run "$who" "$program" "$locale" "$work/$mark/$name"
        done
        same "$name ($locale)"
        if [ "$name" = sample-board.txt ]; then
            for who in reference tool; do
                rm -f "$work/$who/out"
                program=$reference
                [ "$who" = tool ] && program=$tool
                run "$who" "$program" "$locale" "$work/$mark/$name" pipe
            done
            same "$name through the standard streams ($locale)"
        fi
    done
done

# The comma runs must have read commas: a converted arc angle shows one.
if ! grep -q ',' "$work/tool/out.pcb"; then
    echo "FAIL the comma locale did not reach the program"
    failed=1
fi
echo "$cases conversions compared"
exit $failed
