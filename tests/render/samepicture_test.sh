#!/usr/bin/env bash
# samepicture_test.sh REFERENCE_BIN TOOL SOURCE_DIR SIZE
# Two builds of padloom-render, the reference (the x86-64 build, whose folder
# REFERENCE_BIN also gives padloom-convert and generate_listing) and the one
# under test (a cross build, run through its emulator), must draw every PCB
# ASCII file alike: the same picture bytes, exit status, standard output and
# standard error. Inputs: the sample board, the golden conversions, the render
# fuzz corpus (faulty files among them), and the reference's conversions of
# three generated listings of SIZE: one as bench/run makes it and two with arcs
# and texts at every kind of angle (generate_listing --many-angles).
set -u
reference_bin=$(realpath "$1")
tool=$(realpath "$2")
source=$(realpath "$3")
size=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/reference" "$work/tool"
failed=0
cases=0

inputs=()
add() {  # name file
    cp "$2" "$work/in/$1"
    inputs+=("$1")
}
add sample-board.pcb "$source/examples/sample-board.pcb"
for folder in "$source"/tests/data/*/; do
    add "golden-$(basename "$folder").pcb" "$folder/expected.pcb"
done
for file in "$source"/tests/fuzz/corpus/render_fuzz/*; do
    add "corpus-$(basename "$file").pcb" "$file"
done
generate() {  # name, generate_listing's arguments
    local name=$1
    shift
    if ! "$reference_bin/generate_listing" "$@" >"$work/listing.txt" 2>/dev/null ||
        ! "$reference_bin/padloom-convert" -q "$work/listing.txt" "$work/in/$name"; then
        echo "FAIL could not make $name"
        exit 1
    fi
    inputs+=("$name")
}
generate "generated-$size.pcb" "$size"
generate "angles-$size-1.pcb" --many-angles "$size" 1
generate "angles-$size-2.pcb" --many-angles "$size" 2
rm "$work/listing.txt"

# Both draw the file by its name from the inputs' folder, so that a failure
# names it alike; the picture goes to the program's own folder.
run() {  # who program name
    (
        cd "$work/in" || exit 1
        rm -f "$work/$1/out.svg"
        "$2" "$3" "$work/$1/out.svg" >"$work/$1/out" 2>"$work/$1/err"
        echo $? >"$work/$1/status"
    )
}

for name in "${inputs[@]}"; do
    run reference "$reference_bin/padloom-render" "$name"
    run tool "$tool" "$name"
    cases=$((cases + 1))
    for file in status out err out.svg; do
        if [ -e "$work/reference/$file" ] || [ -e "$work/tool/$file" ]; then
            if ! cmp -s "$work/reference/$file" "$work/tool/$file"; then
                echo "FAIL $name: $file differs"
                line=$(cmp "$work/reference/$file" "$work/tool/$file" 2>&1 | sed -n 's/.* line \([0-9]*\)$/\1/p')
                if [ -n "$line" ]; then
                    echo "  reference: $(sed -n "${line}p" "$work/reference/$file" | cut -c1-200)"
                    echo "  tool:      $(sed -n "${line}p" "$work/tool/$file" | cut -c1-200)"
                fi
                failed=1
            fi
        fi
    done
done

# The generated boards must have been drawn, arcs and all.
if ! grep -q '<path' "$work/reference/out.svg"; then
    echo "FAIL the last generated board drew no arc"
    failed=1
fi
echo "$cases pictures compared"
exit $failed
