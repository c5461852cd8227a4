#!/usr/bin/env bash
# padloom-convert as a user runs it: exit statuses, messages and where they go,
# "-" for the standard streams, and a file converted onto itself left unchanged.
set -u
export LC_ALL=C  # the decimal point, whatever the caller's locale
tool=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failed=0

check() {  # what, expected, actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
        failed=1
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
check "unknown format: message" "Unkown format of file" "$out"
check "unknown format: destination emptied" 0 "$(stat -c %s out.pcb)"

run missing.txt out.pcb
check "missing source: status" 1 "$status"
check "missing source: message with its full stop" "File not found." "$err"
check "missing source: stdout clean" "" "$out"

run broken.txt out.pcb
check "failed conversion: status" 1 "$status"
check "failed conversion: message" "'' is not a valid integer value." "$err"
check "failed conversion: residue kept" "$(printf 'PCB FILE 6 VERSION 1.10\r\n0 0 0 0 0 0 0 0 0 0\r\nFT\r\n0 0 100 0 200 ')" "$(cat out.pcb)"

cp good.txt self.txt
run self.txt self.txt
check "onto itself: status" 1 "$status"
check "onto itself: message" "I/O error 32." "$err"
cmp -s good.txt self.txt || check "onto itself: file unchanged" "$(cat good.txt)" "$(cat self.txt)"

run good.txt /dev/full
check "full device: status" 1 "$status"
check "full device: message" "I/O error 112." "$err"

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
check "to stdout, unknown format: message on stderr" "Unkown format of file" "$(cat stderr)"
check "to stdout, unknown format: nothing written" 0 "$(stat -c %s piped.pcb)"

cp good.txt ./-dash.txt
run -- -dash.txt out.pcb
check "after --: a path beginning with a dash" 0 "$status"

for args in "" "good.txt" "good.txt a.pcb b.pcb" "-x good.txt out.pcb" "--verbose good.txt out.pcb"; do
    # shellcheck disable=SC2086
    run $args
    check "usage [$args]: status" 64 "$status"
    check "usage [$args]: usage line" "Usage: padloom-convert SOURCE DEST" "$(grep '^Usage' stderr)"
    check "usage [$args]: stdout clean" "" "$out"
done

run --version
check "--version" "padloom-convert 1.0" "$out"
check "--version: status" 0 "$status"
run --help
check "--help: status" 0 "$status"
check "--help: usage line" "Usage: padloom-convert SOURCE DEST" "$(head -n 1 stdout)"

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
    export LSAN_OPTIONS=suppressions=$PWD/lsan.supp
    printf 'listing\r\nBEGIN\r\nTorus\t16\t\t\t\t2540\t2540\t1270\t254\t\t45,5\t90\t\r\n' >arc.txt
    LC_ALL=$comma "$tool" arc.txt - >arc.pcb 2>/dev/null
    check "decimal comma" "$(printf 'FA\r\n0 0 100 100 50 45,5 90 10 1 0 0\r')" "$(sed -n '3,4p' arc.pcb)"
    LC_ALL=$comma "$tool" good.txt out.pcb >/dev/null 2>&1
    check "decimal comma: integers are not affected" 0 "$?"
else
    echo "localedef could not compile a comma locale: that case is left out"
fi

exit $failed
