#!/usr/bin/env bash
# badinput_test.sh PADLOOM_CONVERT: bad listings through the command-line tool.
# Every case must end with status 0 ("File has been converted." on standard
# output), 2 ("Unkown format of file" on line 2) or 1 (the failure's message
# on standard error, at the failing record's line, which is the listing's
# last), exactly the one expected, and never with a signal, a hang or a
# sanitizer report (the test command gives those statuses of their own).
set -uo pipefail
convert=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
failures=0
cases=0

fail() {
    echo "FAIL $1: $2"
    failures=$((failures + 1))
}

# check NAME STATUS [MESSAGE]: converts $work/NAME.txt. MESSAGE is the failure
# message (printf %b escapes, so \0 is a NUL) for status 1; "any" accepts any
# of the three endings with its own message.
check() {
    local name=$1 want=$2 message=${3:-}
    cases=$((cases + 1))
    timeout 300 "$convert" "$work/$name.txt" "$work/$name.pcb" >"$work/stdout" 2>"$work/stderr"
    local status=$?
    if [ "$want" = any ] && [[ $status =~ ^[012]$ ]]; then
        want=$status
        message=any
    fi
    if [ "$status" != "$want" ]; then
        fail "$name" "status $status, expected $want; stderr: $(head -c 300 "$work/stderr")"
        return
    fi
    local place="padloom-convert: $work/$name.txt"
    case $status in
        0) printf 'File has been converted.\n' >"$work/expected" ;;
        2) printf '%s:2: Unkown format of file\n' "$place" >"$work/expected" ;;
        1) printf '%s:%d: %b.\n' "$place" "$(last_line "$work/$name.txt")" "$message" >"$work/expected" ;;
    esac
    if [ "$status" = 1 ] && [ "$message" = any ]; then
        grep -aqxE "$place:[0-9]+: ('.*' is not a valid (integer|floating point) value|Floating point overflow|Invalid floating point operation)\." \
            "$work/stderr" && [ "$(wc -l <"$work/stderr")" -eq 1 ] ||
            fail "$name" "unexpected message: $(head -c 300 "$work/stderr")"
        [ -s "$work/stdout" ] && fail "$name" "output on stdout: $(head -c 300 "$work/stdout")"
    elif [ "$status" != 0 ]; then
        cmp -s "$work/expected" "$work/stderr" ||
            fail "$name" "status $status, stderr $(head -c 300 "$work/stderr" | od -c | head -3)"
        [ -s "$work/stdout" ] && fail "$name" "output on stdout: $(head -c 300 "$work/stdout")"
    else
        cmp -s "$work/expected" "$work/stdout" || fail "$name" "stdout $(head -c 300 "$work/stdout")"
        [ -s "$work/stderr" ] && fail "$name" "stderr $(head -c 300 "$work/stderr")"
    fi
}

# last_line FILE: the number of FILE's last line as the tool counts lines (an
# LF ends one; a last line without it counts too).
last_line() {
    local count
    count=$(tr -cd '\n' <"$1" | wc -c)
    if [ -s "$1" ] && [ "$(tail -c 1 "$1" | od -An -tu1 | tr -d ' ')" != 10 ]; then
        count=$((count + 1))
    fi
    echo "$count"
}

# expect_pcb NAME TEXT: the destination of the last check holds TEXT (printf %b).
expect_pcb() {
    printf '%b' "$2" >"$work/expected.pcb"
    cmp -s "$work/expected.pcb" "$work/$1.pcb" || fail "$1" "destination differs: $(od -c "$work/$1.pcb" | head -5)"
}

header='PCB FILE 6 VERSION 1.10\r\n0 0 0 0 0 0 0 0 0 0\r\n'
begin='Board\r\nBEGIN\r\n'
# The cases by record kind, cut listings, long lines and long numbers run in
# process (badinput_test.cpp); these are the ways the tool ends, as users see them.

echo "-- a bad record, a cut listing, a rejected and a converted one"
{ printf '%b' "$begin"; printf 'Linie\t16\tGND\t0\t1\t2540\t0\t5080\t2540\t\r\n'; } >"$work/line-no-width.txt"
check line-no-width 1 "'' is not a valid integer value"
{ printf '%b' "${begin}Bauteil\r\n"; printf 'Gehaeuse\tSO08\tIC1\tLM358\t0\t5080\t2540\t0\t0\t1\t18'; } >"$work/package-cut.txt"
check package-cut 1 "'' is not a valid floating point value"
{ printf '%b' "$begin"; printf 'Text\t2\tv\t0\t1\t254\t254\tS\t254\t0\t0\t0\t0\t0\t0\t0\t9999999999999999999999999\t\r\n'; } >"$work/rotation.txt"
check rotation 1 "Invalid floating point operation"
printf 'Board\rBEGIN\r\n' >"$work/cr-only.txt"
check cr-only 2
expect_pcb cr-only ''
{ printf '%b' "$begin"; printf 'Linie\t16\tGND\t0\t1\t2540\0x\t0\t5080\t2540\t254\t\r\n'; } >"$work/nul-number.txt"
check nul-number 0  # the number ends at the NUL
expect_pcb nul-number "${header}FT\r\n0 0 100 0 200 100 10 1 1 0 0\r\nENDPCB\r\n"

echo "-- a NUL byte in the message"
{ printf '%b' "$begin"; printf 'Linie\t16\tGND\t0\t1\tx\0002540\t0\t5080\t2540\t254\t\r\n'; } >"$work/nul-message.txt"
check nul-message 1 "'x\\00002540' is not a valid integer value"

echo "-- binary garbage"
# The program's own bytes, as a listing and behind a valid header.
cp "$convert" "$work/binary.txt"
check binary any
{ printf '%b' "$begin"; cat "$convert"; } >"$work/binary-begin.txt"
check binary-begin any

echo "$cases cases, $failures failed"
[ "$failures" -eq 0 ]
