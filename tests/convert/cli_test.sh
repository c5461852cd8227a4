#!/usr/bin/env bash
# padloom-convert as a user runs it: exit statuses, messages and where they go,
# "-" for the standard streams, a file converted onto itself left unchanged,
# the place of every kind of failure, batches, the summary, the options and
# the progress display.
set -u
export LC_ALL=C  # the decimal point, whatever the caller's locale
tool=$(realpath "$1")
version=$("$(dirname "$0")/../../scripts/version")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failed=0
# A batch joins DIR and NAME with the system's own separator.
sep=/
[ "${PADLOOM_TARGET_WINDOWS:-}" = 1 ] && sep='\'

check() {  # what, expected, actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
        failed=1
    fi
}
# A file failure's message ends with the system's own reason in brackets:
# strerror's words on POSIX, checked as they are; Windows has words of its
# own, so there only that some reason is there is checked.
check_message() {  # what, expected, actual
    if [ "${PADLOOM_TARGET_WINDOWS:-}" = 1 ] && [[ $2 == *")" ]]; then
        [[ $3 == "${2% (*}"" ("?*")" ]] || check "$1" "${2% (*} (REASON)" "$3"
    else
        check "$1" "$2" "$3"
    fi
}
run() {  # runs the tool; leaves status, out (stdout) and err (stderr)
    "$tool" "$@" >stdout 2>stderr
    status=$?
    out=$(cat stdout)
    err=$(cat stderr)
}

printf 'listing\r\nBEGIN\r\nLinie\t16\t\t\t\t2540\t0\t5080\t2540\t254\t\r\n' >good.txt
printf 'PCB FILE 6 VERSION 1.10\r\n0 0 0 0 0 0 0 0 0 0\r\nFT\r\n0 0 100 0 200 100 10 1 1 0 0\r\nENDPCB\r\n' >good.pcb
printf 'listing\r\nNo header\r\n' >unknown.txt
printf 'listing\r\nBEGIN\r\nLinie\t16\t\t\t\t2540\t0\t5080\t2540\r\n' >broken.txt

run good.txt out.pcb
check "converted: status" 0 "$status"
check "converted: message on stdout" "File has been converted." "$out"
check "converted: nothing on stderr" "" "$err"
cmp -s good.pcb out.pcb || check "converted: output" "$(cat good.pcb)" "$(cat out.pcb)"

echo "older" >out.pcb
run unknown.txt out.pcb
check "unknown format: status" 2 "$status"
check "unknown format: message" "padloom-convert: unknown.txt:2: Unkown format of file" "$err"
check "unknown format: stdout clean" "" "$out"
check "unknown format: destination emptied" 0 "$(stat -c %s out.pcb)"

run missing.txt out.pcb
check "missing source: status" 1 "$status"
check_message "missing source: message with its full stop and the reason" "padloom-convert: missing.txt: File not found. (No such file or directory)" "$err"
check "missing source: stdout clean" "" "$out"

run broken.txt out.pcb
check "failed conversion: status" 1 "$status"
check "failed conversion: message" "padloom-convert: broken.txt:3: '' is not a valid integer value." "$err"
check "failed conversion: residue kept" "$(printf 'PCB FILE 6 VERSION 1.10\r\n0 0 0 0 0 0 0 0 0 0\r\nFT\r\n0 0 100 0 200 ')" "$(cat out.pcb)"

# Onto itself, however the destination is spelt: the reason says what
# happened, on every platform in the same words.
cp good.txt self.txt
for destination in self.txt ./self.txt; do
    run self.txt "$destination"
    check "onto itself as $destination: status" 1 "$status"
    check "onto itself as $destination: message" "padloom-convert: $destination: I/O error 32. (the same file as the source)" "$err"
    cmp -s good.txt self.txt || check "onto itself as $destination: file unchanged" "$(cat good.txt)" "$(cat self.txt)"
done

run good.txt /dev/full
check "full device: status" 1 "$status"
check_message "full device: message" "padloom-convert: /dev/full: I/O error 112. (No space left on device)" "$err"

"$tool" - out.pcb <good.txt >stdout 2>stderr
check "from stdin: status" 0 "$?"
check "from stdin: message" "File has been converted." "$(cat stdout)"
cmp -s good.pcb out.pcb || check "from stdin: output" "$(cat good.pcb)" "$(cat out.pcb)"

"$tool" good.txt - >piped.pcb 2>stderr
check "to stdout: status" 0 "$?"
check "to stdout: message on stderr" "File has been converted." "$(cat stderr)"
cmp -s good.pcb piped.pcb || check "to stdout: output" "$(cat good.pcb)" "$(cat piped.pcb)"

cat good.txt | "$tool" - - 2>stderr | cat >piped.pcb
check "pipe through: message on stderr" "File has been converted." "$(cat stderr)"
cmp -s good.pcb piped.pcb || check "pipe through: output" "$(cat good.pcb)" "$(cat piped.pcb)"

"$tool" unknown.txt - >piped.pcb 2>stderr
check "to stdout, unknown format: status" 2 "$?"
check "to stdout, unknown format: message on stderr" "padloom-convert: unknown.txt:2: Unkown format of file" "$(cat stderr)"
check "to stdout, unknown format: nothing written" 0 "$(stat -c %s piped.pcb)"

cp good.txt ./-dash.txt
run -- -dash.txt out.pcb
check "after --: a path beginning with a dash" 0 "$status"


run --version
check "--version" "padloom-convert $version" "$out"
check "--version: status" 0 "$status"
run --help
check "--help: status" 0 "$status"
check "--help: usage line" "Usage: padloom-convert [OPTION]... SOURCE DEST" "$(head -n 1 stdout)"
cp stdout help.txt
# Where the decimal mark comes from is named as the system names it: the
# Windows programs never read the locale variables.
if [ "${PADLOOM_TARGET_WINDOWS:-}" = 1 ]; then
    grep -q '(Control Panel, Region)' help.txt || check "--help: the regional settings' place" \
        "(Control Panel, Region)" "$(grep -A1 -- --decimal-mark help.txt)"
    check "--help: no locale variables on Windows" "" "$(grep -oE 'LC_ALL|LC_NUMERIC|LANG' help.txt)"
else
    grep -q '(LC_ALL, LC_NUMERIC, LANG)' help.txt || check "--help: the regional settings' place" \
        "(LC_ALL, LC_NUMERIC, LANG)" "$(grep -A1 -- --decimal-mark help.txt)"
fi
run -h
check "-h: status" 0 "$status"
check "-h: the same text as --help" "$(cat help.txt)" "$(cat stdout)"

# The help's examples, each run in this system's own shell (cmd under Wine)
# beside a board.txt and a folder of listings: each succeeds, and together
# they make their files. Its sample file failure is what the tool says.
mkdir -p examples/listings examples/out
cp good.txt examples/board.txt
cp good.txt examples/listings/first.txt
cp good.txt examples/listings/second.txt
if [ "${PADLOOM_TARGET_WINDOWS:-}" = 1 ]; then
    # The .exe beside the tool's wrapper, found by cmd on the PATH.
    folder=$(dirname "$tool")
    [ -f "$folder/padloom-convert.exe" ] || check "--help: padloom-convert.exe beside the tool" "" "$folder"
    # Through a batch file, where "%" is written "%%": Wine would escape the
    # quotes of a command line given as an argument. It ends with the status
    # of the line's last command, a program not found included.
    shell_line() {
        printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "${1//%/%%}" >examples/example.bat
        (cd examples && WINEPATH="Z:${folder//\//\\};${WINEPATH:-}" wine cmd /c example.bat </dev/null >/dev/null 2>&1)
    }
else
    mkdir bin
    ln -s "$tool" bin/padloom-convert
    shell_line() { (cd examples && PATH="$work/bin:$PATH" bash -c "$1" </dev/null >/dev/null 2>&1); }
fi
sed -n '/^Examples:$/,/^$/s/^  //p' help.txt | tr -d '\r' >examples.txt
check "--help: examples" 1 "$([ "$(wc -l <examples.txt)" -ge 3 ] && echo 1)"
if [ "${PADLOOM_TARGET_WINDOWS:-}" = 1 ]; then
    # Wine's cmd ends a pipe into a program it cannot find with status 0:
    # every command an example starts is one that every Windows has.
    commands=$(sed -E 's/^(for .* do )?//; s/\| */\n/g' examples.txt | awk '{ print $1 }' | sort -u)
    check "--help: the examples' commands" "" "$(grep -vxE 'padloom-convert|more|find|findstr|sort' <<<"$commands")"
fi
while IFS= read -r line; do
    shell_line "$line"
    check "--help: the example $line: status" 0 "$?"
done <examples.txt
check "--help: the examples' files" "board.pcb out/first.pcb out/second.pcb" \
    "$(cd examples && echo $(ls board.pcb out/*.pcb))"
mkdir failure-sample
cp good.txt failure-sample/board.txt
(cd failure-sample && "$tool" board.txt "out${sep}board.pcb" 2>stderr)
check "--help: the sample file failure" "$(sed -n 's/^  \(.*Invalid filename.*\)$/\1/p' help.txt | tr -d '\r')" \
    "$(tr -d '\r' <failure-sample/stderr)"

# The regional decimal separator: a locale whose separator is a comma,
# compiled here (localedef warns over the categories left out, so only the
# compiled result counts). A tool under Wine knows only real locale names:
# PADLOOM_COMMA_LOCALE names one (found through the caller's LOCPATH).
printf 'LC_CTYPE\ncopy "POSIX"\nEND LC_CTYPE\nLC_NUMERIC\ndecimal_point "<U002C>"\nthousands_sep ""\ngrouping -1\nEND LC_NUMERIC\n' >comma.src
mkdir locales
comma=${PADLOOM_COMMA_LOCALE:-xx_COMMA.UTF-8}
[ -n "${PADLOOM_COMMA_LOCALE:-}" ] || {
    localedef -c -i comma.src -f UTF-8 locales/xx_COMMA.UTF-8 >/dev/null 2>&1
    [ -f locales/xx_COMMA.UTF-8/LC_NUMERIC ] && export LOCPATH=$PWD/locales
}
if [ -n "${LOCPATH:-}" ]; then
    # glibc keeps the LOCPATH list it builds: no leak of ours in a sanitizer build
    echo 'leak:__argz_add_sep' >lsan.supp
    export LSAN_OPTIONS=suppressions=$PWD/lsan.supp:print_suppressions=0
    printf 'listing\r\nBEGIN\r\nTorus\t16\t\t\t\t2540\t2540\t1270\t254\t\t45,5\t90\t\r\n' >arc.txt
    LC_ALL=$comma "$tool" arc.txt - >arc.pcb 2>/dev/null
    check "decimal comma" "$(printf 'FA\r\n0 0 100 100 50 45,5 90 10 1 0 0\r')" "$(sed -n '3,4p' arc.pcb)"
    LC_ALL=$comma "$tool" good.txt out.pcb >/dev/null 2>&1
    check "decimal comma: integers are not affected" 0 "$?"
else
    echo "localedef could not compile a comma locale: that case is left out"
fi


# The option overrides the regional separator, both ways.
if [ -f locales/xx_COMMA.UTF-8/LC_NUMERIC ]; then
    printf 'listing\r\nBEGIN\r\nTorus\t16\t\t\t\t2540\t2540\t1270\t254\t\t45.5\t90\t\r\n' >arc-point.txt
    LOCPATH=$PWD/locales LC_ALL=xx_COMMA.UTF-8 "$tool" --decimal-mark . arc-point.txt - >arc.pcb 2>/dev/null
    check "--decimal-mark . under a comma locale" "$(printf 'FA\r\n0 0 100 100 50 45.5 90 10 1 0 0\r')" "$(sed -n '3,4p' arc.pcb)"
fi
printf 'listing\r\nBEGIN\r\nTorus\t16\t\t\t\t2540\t2540\t1270\t254\t\t45,5\t90\t\r\n' >arc.txt
run --decimal-mark=, arc.txt arc.pcb
check "--decimal-mark=, : status" 0 "$status"
check "--decimal-mark=, : reals with a comma" "$(printf 'FA\r\n0 0 100 100 50 45,5 90 10 1 0 0\r')" "$(sed -n '3,4p' arc.pcb)"
run --decimal-mark , good.txt out.pcb
check "--decimal-mark , : integers are not affected" 0 "$status"
printf 'listing\r\nBEGIN\r\nTorus\t16\t\t\t\t2540\t2540\t1270\t254\t\t45.5\t90\t\r\n' >arc-point.txt
run --decimal-mark , arc-point.txt arc.pcb
check "--decimal-mark , : a point fails, and the option that reads it is named" "$(printf '%s\n' "padloom-convert: arc-point.txt:3: '45.5' is not a valid floating point value." "padloom-convert: arc-point.txt:3: reals are read with ',' here; --decimal-mark=. reads them with '.'")" "$err"

# Where each failure arose: "padloom-convert: FILE[:LINE]: MESSAGE" on
# standard error, status 1 (2 for the header), stdout clean. Listings are
# printf %b texts; the bad record stands on a known line, after lines ended
# by LF alone, by CR LF, and by a CR that ends nothing.
begin='Board\r\nBEGIN\r\n'
cr_lines='one\rtwo\r\nthree\rfour\nfive\r\r\n'  # three lines: "onetwo", "threefour", "five"
while IFS='|' read -r name listing args expected; do
    [ -z "$name" ] && continue
    printf '%b' "$listing" >"$name.txt"
    # shellcheck disable=SC2086
    run ${args//SOURCE/$name.txt}
    want=1
    [[ $expected == *"Unkown format of file" ]] && want=2
    check "place [$name]: status" "$want" "$status"
    check_message "place [$name]: message" "$(printf '%b' "padloom-convert: $expected")" "$err"
    check "place [$name]: stdout clean" "" "$out"
done <<TABLE
line-integer|${begin}Linie\t16\t1\t0\tN\tZZ\t0\t0\t0\t0\t\r\n|SOURCE out.pcb|line-integer.txt:3: 'ZZ' is not a valid integer value.
rectangle-real|${begin}${cr_lines}Rechteck\t20\t1\t0\to\t1,5\t0\t1\t1\t\r\n|SOURCE out.pcb|rectangle-real.txt:6: '1,5' is not a valid floating point value.\npadloom-convert: rectangle-real.txt:6: reals are read with '.' here; --decimal-mark=, reads them with ','
arc-overflow|${begin}${cr_lines}${cr_lines}Torus\t16\t1\t0\tN\t2540\t2540\t1270\t254\t0\t1e400\t90\t\r\n|SOURCE out.pcb|arc-overflow.txt:9: Floating point overflow.
text-invalid-op|${begin}\n\n\nText\t2\tv\t0\t1\t254\t254\tS\t254\t0\t0\t0\t0\t0\t0\t0\t1e19\t\r\n|SOURCE out.pcb|text-invalid-op.txt:6: Invalid floating point operation.
pad-integer|${begin}\rPunkt\t1\tGND\t0\t1\t2540\t12.7\tround\t1524\t1524\t0\t813\t\r\n|SOURCE out.pcb|pad-integer.txt:3: '12.7' is not a valid integer value.
package-real|${begin}Bauteil\r\nGehaeuse\tSO8\tIC1\tX\t0\t5080\t2540\t0\t0\t1\tdeg\t\r\n|SOURCE out.pcb|package-real.txt:4: 'deg' is not a valid floating point value.
rectangle-rest|${begin}Rechteck\t20\t1\t0\to\t0\t0\t254\t254\tLinie\t16\t\t\t\tbad\t\r\n|SOURCE out.pcb|rectangle-rest.txt:3: 'bad' is not a valid integer value.
header|Board\r\nNo header\r\nLinie\r\n|SOURCE out.pcb|header.txt:2: Unkown format of file
header-cr|Board\rBEGIN\r\n|SOURCE out.pcb|header-cr.txt:2: Unkown format of file
missing-source||missing.txt out.pcb|missing.txt: File not found. (No such file or directory)
missing-folder|${begin}|SOURCE nofolder/out.pcb|nofolder/out.pcb: Invalid filename. (No such file or directory)
source-folder||locales out.pcb|locales: File access denied. (Is a directory)
destination-folder|${begin}|SOURCE locales|locales: File access denied. (Is a directory)
onto-itself|${begin}|SOURCE SOURCE|onto-itself.txt: I/O error 32. (the same file as the source)
full-device|${begin}Linie\t16\t\t\t\t2540\t0\t5080\t2540\t254\t\r\n|SOURCE /dev/full|/dev/full: I/O error 112. (No space left on device)
TABLE

# A write that fails while a record is converted is the destination's, not
# the line's: here the file size limit stops the destination at 1 KiB.
for ((i = 0; i < 40; ++i)); do printf 'Linie\t16\t\t\t\t2540\t0\t5080\t2540\t254\t\r\n'; done >records
cat good.txt records >long.txt
(
    trap '' XFSZ
    ulimit -f 1
    "$tool" long.txt out.pcb >stdout 2>stderr
)
check "write failure in a record: status" 1 "$?"
check "write failure in a record: place" "padloom-convert: out.pcb: I/O error" "$(sed 's/ [0-9]*\.\( (.*)\)\{0,1\}$//' stderr)"

# A source that cannot be read at all: the failure names its first line.
"$tool" - out.pcb <&- >stdout 2>stderr
check "closed stdin: status" 1 "$?"
check "closed stdin: place" "padloom-convert: (standard input):1: I/O error" "$(sed 's/ [0-9]*\.\( (.*)\)\{0,1\}$//' stderr)"

# The summary: lines read, converted primitives by kind (a rectangle's rest
# converted once more counts as its kind too), primitives on layers outside
# the layer map apart, and the passed-over lines: non-blank, selected by no
# keyword test (a "Gehaeuse" or "END" before the component section too).
{
    printf 'Board\r\nBEGIN\r\n'
    printf 'Rechteck\t20\t1\t0\to\t0\t0\t254\t254\tLinie\t16\t\t\t\t0\t0\t254\t0\t25\t\r\n'  # 3
    printf 'Linnie\t16\t\t\t\t0\t0\t254\t0\t25\t\r\n'                                           # 4: misspelt
    printf 'Linie\t1\t\t\t\t0\t0\t254\t0\t25\t\r\n'                                             # 5: layer 1
    printf '\r\n \t \r\nSignal\tGND\r\n'                                                         # 6, 7 blank; 8
    printf 'Torus\t16\t\t\t\t2540\t2540\t1270\t254\t\t0\t90\t\r\n'                              # 9
    printf 'Text\t2\tv\t0\t1\t254\t254\tS\t254\t0\t0\t0\t0\t0\t0\t0\t0\t\r\n'                    # 10
    printf 'Gehaeuse\tSO8\tIC1\tX\t0\t5080\t2540\t0\t0\t1\t0\t\r\nEND\r\n'                       # 11, 12
    printf 'Punkt\t1\tGND\t0\t1\t2540\t1270\tround\t1524\t1524\t0\t813\t\r\n'                   # 13
    printf 'Bauteil\r\nGehaeuse\tSO8\tIC1\tX\t0\t5080\t2540\t0\t0\t1\t0\t\r\n'                   # 14, 15
    printf 'Punkt\t1\tGND\t0\t1\t2540\t1270\tround\t1524\t1524\t0\t813\t\r\n'                   # 16
    printf 'Bauteil\r\nGehaeuse\tSO8\tIC2\tX\t0\t5080\t2540\t0\t0\t1\t0\t\r\nEND\r\n'            # 17-19
    printf 'Bauteil\r\nEND'                                                                       # 20, 21
} >board.txt
run -s board.txt board.pcb
check "summary: status" 0 "$status"
check "summary: success line stays on stdout" "File has been converted." "$out"
check "summary: line" "board.txt: 21 lines read; 1 rectangle, 1 track, 1 arc, 1 text, 2 pads, 2 packages in 3 components; 1 primitive on unmapped layers; 4 lines passed over: 4, 8, 11, 12" "$err"
run --summary -q board.txt - 
check "summary, quiet, to stdout: only the summary on stderr" "board.txt: 21 lines read; 1 rectangle, 1 track, 1 arc, 1 text, 2 pads, 2 packages in 3 components; 1 primitive on unmapped layers; 4 lines passed over: 4, 8, 11, 12" "$err"
cmp -s board.pcb stdout || check "summary: output unchanged" "$(cat board.pcb)" "$out"

# Twenty passed-over lines are all named; beyond them only counted.
for count in 20 26; do
    { printf 'Board\r\nBEGIN\r\n'; for ((i = 0; i < count; ++i)); do printf 'Signal\r\n'; done; } >signals.txt
    run -s -q signals.txt signals.pcb
    numbers=$(seq -s ', ' 3 22)
    more=''
    [ "$count" -gt 20 ] && more=" and $((count - 20)) more"
    check "summary: $count passed over" "signals.txt: $((count + 2)) lines read; 0 rectangles, 0 tracks, 0 arcs, 0 texts, 0 pads, 0 packages in 0 components; $count lines passed over: $numbers$more" "$err"
    check "summary: $count passed over, quiet" "" "$out"
done
run -s good.txt out.pcb
check "summary: nothing passed over" "good.txt: 3 lines read; 0 rectangles, 1 track, 0 arcs, 0 texts, 0 pads, 0 packages in 0 components; 0 lines passed over" "$err"
run -s broken.txt out.pcb
check "summary: none after a failure" "padloom-convert: broken.txt:3: '' is not a valid integer value." "$err"

# -q drops the success line only.
run -q good.txt out.pcb
check "quiet: status" 0 "$status"
check "quiet: nothing on stdout" "" "$out"
check "quiet: nothing on stderr" "" "$err"
cmp -s good.pcb out.pcb || check "quiet: output" "$(cat good.pcb)" "$(cat out.pcb)"
run good.txt out.pcb --quiet
check "quiet after the operands" "" "$out"
run -q unknown.txt out.pcb
check "quiet: a rejected header is still told" "padloom-convert: unknown.txt:2: Unkown format of file" "$err"

# Batches: each SOURCE into DIR/NAME.pcb; a failing member is told and the
# others go on; status 1 if any failed.
mkdir batch sub
cp good.txt sub/first.txt
cp good.txt sub/second.v2.txt
cp good.txt third
run -o batch sub/first.txt broken.txt sub/second.v2.txt unknown.txt third
check "batch: status" 1 "$status"
check "batch: success lines" "$(printf 'sub/first.txt: File has been converted.\nsub/second.v2.txt: File has been converted.\nthird: File has been converted.')" "$out"
check "batch: failures" "$(printf "padloom-convert: broken.txt:3: '' is not a valid integer value.\npadloom-convert: unknown.txt:2: Unkown format of file")" "$err"
check "batch: files" "broken.pcb first.pcb second.v2.pcb third.pcb unknown.pcb" "$(cd batch && echo *)"
for name in first second.v2 third; do
    cmp -s good.pcb "batch/$name.pcb" || check "batch: $name.pcb" "$(cat good.pcb)" "$(cat "batch/$name.pcb")"
done
check "batch: failed member keeps its residue" "$(printf 'PCB FILE 6 VERSION 1.10\r\n0 0 0 0 0 0 0 0 0 0\r\nFT\r\n0 0 100 0 200 ')" "$(cat batch/broken.pcb)"
rm -rf batch/*
run -sq --output-dir=batch/ good.txt sub/first.txt
check "batch, all converted: status" 0 "$status"
check "batch, all converted: quiet" "" "$out"
check "batch, all converted: summaries" "$(printf 'good.txt: 3 lines read; 0 rectangles, 1 track, 0 arcs, 0 texts, 0 pads, 0 packages in 0 components; 0 lines passed over\nsub/first.txt: 3 lines read; 0 rectangles, 1 track, 0 arcs, 0 texts, 0 pads, 0 packages in 0 components; 0 lines passed over')" "$err"
check "batch, all converted: files" "first.pcb good.pcb" "$(cd batch && echo *)"

# Wrong usage: status 64, the complaint and the usage lines on stderr,
# nothing converted or written.
rm -rf batch/*
while IFS='|' read -r args complaint; do
    complaint=${complaint//"<SEP>"/"$sep"}
    # shellcheck disable=SC2086
    run $args
    check "usage [$args]: status" 64 "$status"
    check "usage [$args]: complaint" "padloom-convert: $complaint" "$(head -n 1 stderr)"
    check "usage [$args]: usage line" "Usage: padloom-convert [OPTION]... SOURCE DEST" "$(sed -n 2p stderr)"
    check "usage [$args]: stdout clean" "" "$out"
    check "usage [$args]: nothing written" "" "$(ls batch)"
done <<'TABLE'
|expects a SOURCE and a DEST, or -o DIR and SOURCEs
good.txt|expects a SOURCE and a DEST, or -o DIR and SOURCEs
good.txt a.pcb b.pcb|expects a SOURCE and a DEST, or -o DIR and SOURCEs
-x good.txt out.pcb|unknown option '-x'
-sx good.txt out.pcb|unknown option '-x'
--verbose good.txt out.pcb|unknown option '--verbose'
--summary=yes good.txt out.pcb|option '--summary' takes no value
--decimal-mark|option '--decimal-mark' needs a value
--decimal-mark= good.txt out.pcb|option '--decimal-mark' needs a value
--decimal-mark ; good.txt out.pcb|--decimal-mark takes '.' or ',', not ';'
--decimal-mark .. good.txt out.pcb|--decimal-mark takes '.' or ',', not '..'
-o|option '-o' needs a value
-o batch|expects at least one SOURCE after -o DIR
--output-dir= good.txt|option '--output-dir' needs a value
-o batch good.txt sub/first.txt -|standard input ('-') has no name to convert into DIR
-o batch good.txt sub/good.csv|'good.txt' and 'sub/good.csv' would both write 'batch<SEP>good.pcb'
-qobatch sub/first.txt first|'sub/first.txt' and 'first' would both write 'batch<SEP>first.pcb'
-o batch sub/|'sub/' names no file
-o nofolder good.txt sub/first.txt|no folder 'nofolder' to convert into
-o good.txt sub/first.txt|no folder 'good.txt' to convert into
TABLE

# A DEST that is already another SOURCE of the batch, under another name (a
# hard link, a symbolic link): wrong usage before anything is read, that
# source left as it was.
cp good.txt batch/good.pcb
ln batch/good.pcb linked.txt
ln -s batch/good.pcb symlinked.txt
for other in linked.txt symlinked.txt; do
    run -q -o batch sub/first.txt good.txt "$other"
    check "batch DEST a SOURCE [$other]: status" 64 "$status"
    check "batch DEST a SOURCE [$other]: complaint" \
        "padloom-convert: 'good.txt' would write 'batch${sep}good.pcb', which is the source '$other'" "$(head -n 1 stderr)"
    cmp -s good.txt batch/good.pcb || check "batch DEST a SOURCE [$other]: the source changed" "$(cat good.txt)" "$(cat batch/good.pcb)"
    check "batch DEST a SOURCE [$other]: nothing written" "good.pcb" "$(ls batch)"
done
rm -f batch/good.pcb linked.txt symlinked.txt

# An empty operand is wrong usage, not a standard stream (an unset shell
# variable gives one): nothing is read, converted or written.
empty_operand() {  # what, arguments...
    local what=$1
    shift
    rm -f out.pcb
    "$tool" "$@" </dev/null >stdout 2>stderr
    check "empty operand [$what]: status" 64 "$?"
    check "empty operand [$what]: complaint" "padloom-convert: an empty path names no file ('-' names a standard stream)" "$(head -n 1 stderr)"
    check "empty operand [$what]: stdout clean" "" "$(cat stdout)"
    check "empty operand [$what]: nothing written" "" "$(ls batch; ls out.pcb 2>/dev/null)"
}
empty_operand 'SOURCE ""' good.txt ""
empty_operand '"" DEST' "" out.pcb
empty_operand '-o DIR SOURCE ""' -o batch good.txt ""
empty_operand '-o DIR "" SOURCE' -o batch "" good.txt

# Progress: never on a standard error that is not a terminal, however long
# the conversion runs. Standard input is held back for over a second so the
# conversion outlasts the display's delay.
listing_in_two_parts() {
    printf 'Board\r\nBEGIN\r\n'
    for ((i = 0; i < 20000; ++i)); do printf 'Signal\r\n'; done
    sleep 1.5
    for ((i = 0; i < 40000; ++i)); do printf 'Linie\t16\t\t\t\t2540\t0\t5080\t2540\t254\t\r\n'; done
}
listing_in_two_parts | "$tool" -q - slow.pcb >stdout 2>stderr
check "progress, not a terminal: status" 0 "$?"
check "progress, not a terminal: stderr clean" "" "$(cat stderr)"
check "progress, not a terminal: stdout clean" "" "$(cat stdout)"
# On a terminal (a pty from script) it shows, and is wiped before the next
# message: the last line shown is the summary alone.
on_screen() {  # the last line of terminal output as a terminal shows it: a CR goes back to its start
    local text='' segment
    local -a segments
    IFS=$'\r' read -r -d '' -a segments < <(tail -n 1 | tr -d '\n'; printf '\0')
    for segment in "${segments[@]}"; do
        text=$segment${text:${#segment}}
    done
    printf '%s' "${text%"${text##*[! ]}"}"
}
if [ "${PADLOOM_TARGET_WINDOWS:-}" = 1 ]; then
    # Under Wine a pty reaches the program through Wine's own console, which is
    # no Windows console: the terminal case is for a real one.
    echo "a Windows build under Wine has no console on a pty: the terminal case is left out"
elif script -qec true /dev/null >/dev/null 2>&1; then
    # script runs the command with $SHELL, /bin/sh when unset: the exported
    # function needs this bash.
    export -f listing_in_two_parts
    export tool
    SHELL=$BASH script -qec 'listing_in_two_parts | "$tool" -s - slow.pcb >stdout' /dev/null </dev/null >typescript 2>&1
    check "progress on a terminal: shown" 1 "$(grep -c 'MB/s' typescript)"
    check "progress on a terminal: wiped before the summary" "" \
        "$(sed 's/(standard input): 60002 lines.*//' typescript | on_screen)"
    check "progress on a terminal: then the summary" \
        "(standard input): 60002 lines read; 0 rectangles, 40000 tracks, 0 arcs, 0 texts, 0 pads, 0 packages in 0 components; 20000 lines passed over: $(seq -s ', ' 3 22) and 19980 more" \
        "$(on_screen <typescript)"
else
    echo "script cannot open a pty here: the terminal case is left out"
fi

exit $failed
