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
# The records of each kind, one field per word; every field is followed by a tab.
rectangle=(Rechteck 20 outline 0 1 12.7 508 127 254)
line=(Linie 16 GND 0 1 2540 0 5080 2540 254)
arc=(Torus 16 GND 0 1 2540 2540 1270 254 0 0 45.5)
text=(Text 2 vector 0 1 12.7 -25.4 R12 1524 0 0 0 0 0 0 0 91.5)
pad=(Punkt 1 GND 0 1 2540 1270 round 1524 1524 0 813)
package=(Gehaeuse SO08 IC1 LM358 0 5080 2540 0 0 1 180)
# How each field is read, by position: L layer, i integer, r real, others unused.
declare -A reads=(
    [Rechteck]="k L - - - r r i i"
    [Linie]="k L - - - i i i i i"
    [Torus]="k L - - - i i i i - r r"
    [Text]="k L - - - r r s i - - - - - - - r"
    [Punkt]="k - - - - i i - i i - i"
    [Gehaeuse]="k - - - - i i - - - r"
)

join_fields() {
    local joined='' field
    for field in "$@"; do joined+="$field"$'\t'; done
    printf '%s' "$joined"
}

# The ending a record line must give, worked out from how its fields are read:
# sets want and message. FIELDS are the fields the line has (each with its
# tab); later fields read as empty text.
expected_ending() {
    local kind=$1
    shift
    local -a types=(${reads[$kind]}) given=("$@")
    local p value
    want=0
    message=
    for ((p = 1; p < ${#types[@]}; ++p)); do
        value=''
        [ $p -lt ${#given[@]} ] && value=${given[p]}
        case ${types[$p]} in
            L | i)
                if ! [[ $value =~ ^-?[0-9]+$ ]]; then
                    want=1 message="'$value' is not a valid integer value"
                    return
                fi
                if [ "${types[$p]}" = L ] && ! [[ $value =~ ^(2|16|20|21)$ ]]; then
                    return  # a layer outside the map: passed over
                fi
                ;;
            r)
                if ! [[ $value =~ ^-?[0-9]+(\.[0-9]+)?$ ]]; then
                    want=1 message="'$value' is not a valid floating point value"
                    return
                fi
                ;;
        esac
    done
}

# record_listing NAME KIND LINE: a listing that holds LINE as a KIND record
# (the package after the marker that opens the component section).
record_listing() {
    local prefix=$begin
    [ "$2" = Gehaeuse ] && prefix+='Bauteil\r\n'
    { printf '%b' "$prefix"; printf '%s\r\n' "$3"; } >"$work/$1.txt"
}

echo "-- every record kind with every field empty, and with every field left out"
for kind in rectangle line arc text pad package; do
    declare -n fields=$kind
    for ((k = 1; k < ${#fields[@]}; ++k)); do
        emptied=("${fields[@]}")
        emptied[k]=''
        record_listing "$kind-empty-$((k + 1))" "${fields[0]}" "$(join_fields "${emptied[@]}")"
        expected_ending "${fields[0]}" "${emptied[@]}"
        check "$kind-empty-$((k + 1))" "$want" "$message"

        dropped=("${fields[@]:0:k}" "${fields[@]:k+1}")
        record_listing "$kind-dropped-$((k + 1))" "${fields[0]}" "$(join_fields "${dropped[@]}")"
        expected_ending "${fields[0]}" "${dropped[@]}"
        check "$kind-dropped-$((k + 1))" "$want" "$message"
    done
    unset -n fields
done

echo "-- a listing cut at every byte of its last record"
for kind in rectangle line arc text pad package; do
    declare -n fields=$kind
    whole=$(join_fields "${fields[@]}")
    for ((cut = 1; cut < ${#whole}; ++cut)); do
        part=${whole:0:cut}
        name=$kind-cut-$cut
        prefix=$begin
        [ "$kind" = package ] && prefix+='Bauteil\r\n'
        { printf '%b' "$prefix"; printf '%s' "$part"; } >"$work/$name.txt"
        if [[ $part == *"${fields[0]}"* ]]; then
            IFS=$'\t' read -r -a taken <<<"$part"
            tabs=${part//[^$'\t']/}
            expected_ending "${fields[0]}" "${taken[@]:0:${#tabs}}"
        else
            want=0 message=  # the keyword itself is cut: not a record
        fi
        check "$name" "$want" "$message"
    done
    unset -n fields
done

echo "-- binary garbage"
# The program's own bytes, as a listing and behind a valid header.
cp "$convert" "$work/binary.txt"
check binary any
{ printf '%b' "$begin"; cat "$convert"; } >"$work/binary-begin.txt"
check binary-begin any
# Every byte value, in a fixed pseudo-random order, with and without a header.
seed=12345
for ((i = 0; i < 4096; ++i)); do
    seed=$(((seed * 1103515245 + 12345) % 2147483648))
    printf '\\x%02x' $(((seed >> 16) % 256))
done >"$work/escapes"
for ((i = 0; i < 16; ++i)); do printf '%b' "$(cat "$work/escapes")"; done >"$work/noise.txt"
check noise any
{ printf '%b' "$begin"; cat "$work/noise.txt"; } >"$work/noise-begin.txt"
check noise-begin any

echo "-- only BEGIN lines"
for ((i = 0; i < 100000; ++i)); do printf 'BEGIN\r\n'; done >"$work/begins.txt"
check begins 0
expect_pcb begins "${header}ENDPCB\r\n"

echo "-- a single line of 50 MB"
head -c 52428800 /dev/zero | tr '\0' 'a' >"$work/long"
cp "$work/long" "$work/long-only.txt"  # no line end at all: no second line
check long-only 2
expect_pcb long-only ''
{ printf 'Board\r\n'; cat "$work/long"; printf 'BEGIN\r\n'; } >"$work/long-header.txt"
check long-header 0
{ printf '%b' "$begin"; cat "$work/long"; printf '\r\n'; } >"$work/long-line.txt"
check long-line 0
expect_pcb long-line "${header}ENDPCB\r\n"
# The same line as the string of a text record reaches the destination whole.
{
    printf '%b' "$begin"
    printf 'Text\t2\tv\t0\t1\t254\t254\t'
    cat "$work/long"
    printf '\t254\t0\t0\t0\t0\t0\t0\t0\t90\t\r\n'
} >"$work/long-text.txt"
check long-text 0
{ printf '%b' "${header}FS\r\n0 0 10 10 10 90 0 1 16 0 0 0 0 8 1\r\n"; cat "$work/long"; printf '\r\nENDPCB\r\n'; } >"$work/long-text.expected"
cmp -s "$work/long-text.expected" "$work/long-text.pcb" || fail long-text "destination differs"
rm -f "$work"/long*

echo "-- fields of thousands of digits"
zeros=$(printf '%03000d' 0)
nines=${zeros//0/9}
line_with() {  # a line record whose start x is $1
    printf '%b' "$begin"
    join_fields Linie 16 GND 0 1 "$1" 0 5080 2540 254
    printf '\r\n'
}
rectangle_with() {  # a rectangle whose corner x is $1
    printf '%b' "$begin"
    join_fields Rechteck 20 outline 0 1 "$1" 508 127 254
    printf '\r\n'
}
line_with "1$zeros" >"$work/digits-integer.txt"
check digits-integer 1 "'1$zeros' is not a valid integer value"
line_with "${zeros}2540" >"$work/digits-zeros.txt"
check digits-zeros 0
expect_pcb digits-zeros "${header}FT\r\n0 0 100 0 200 100 10 1 1 0 0\r\nENDPCB\r\n"
rectangle_with "$nines" >"$work/digits-overflow.txt"
check digits-overflow 1 "Floating point overflow"
rectangle_with "0.${zeros}1" >"$work/digits-tiny.txt"
check digits-tiny 0
rectangle_with "1${zeros}e-2998" >"$work/digits-scaled.txt"  # 10^2 = 100 -> 3
check digits-scaled 0
expect_pcb digits-scaled "${header}FT\r\n0 0 3 20 3 30 6 17 1 0 0\r\nFT\r\n0 0 3 30 8 30 6 17 1 0 0\r\nFT\r\n0 0 8 30 8 20 6 17 1 0 0\r\nFT\r\n0 0 8 20 3 20 6 17 1 0 0\r\nENDPCB\r\n"
rectangle_with "254e${zeros}1" >"$work/digits-exponent.txt"  # 2540 -> 100
check digits-exponent 0
rectangle_with "1e${nines}" >"$work/digits-big-exponent.txt"
check digits-big-exponent 1 "'1e${nines}' is not a valid floating point value"
{
    printf '%b' "$begin"
    join_fields Text 2 v 0 1 254 254 S 254 0 0 0 0 0 0 0 "${nines:0:25}"
    printf '\r\n'
} >"$work/digits-rotation.txt"
check digits-rotation 1 "Invalid floating point operation"

echo "-- NUL bytes inside fields"
{ printf '%b' "$begin"; printf 'Linie\t16\tGND\t0\t1\t2540\0x\t0\t5080\t2540\t254\t\r\n'; } >"$work/nul-number.txt"
check nul-number 0  # the number ends at the NUL
expect_pcb nul-number "${header}FT\r\n0 0 100 0 200 100 10 1 1 0 0\r\nENDPCB\r\n"
{ printf '%b' "$begin"; printf 'Linie\t16\tGND\t0\t1\tx\0002540\t0\t5080\t2540\t254\t\r\n'; } >"$work/nul-message.txt"
check nul-message 1 "'x\\00002540' is not a valid integer value"
{ printf '%b' "$begin"; printf 'Text\t2\tv\t0\t1\t254\t254\tA\0B\t254\t0\t0\t0\t0\t0\t0\t0\t0\t\r\n'; } >"$work/nul-string.txt"
check nul-string 0
expect_pcb nul-string "${header}FS\r\n0 0 10 10 10 0 0 1 16 0 0 0 0 8 1\r\nA\0000B\r\nENDPCB\r\n"

echo "-- CR-only line ends"
# A CR alone is no line end and is dropped: the whole file is one line.
printf 'Board\rBEGIN\rLinie\t16\tGND\t0\t1\t2540\t0\t5080\t2540\t254\t\r' >"$work/cr-only.txt"
check cr-only 2
expect_pcb cr-only ''
# After a proper header, records ended by CR alone run together into one line.
{
    printf '%b' "$begin"
    for ((i = 0; i < 3; ++i)); do printf 'Linie\t16\tGND\t0\t1\t2540\t0\t5080\t2540\t254\t\r'; done
} >"$work/cr-records.txt"
check cr-records 0
expect_pcb cr-records "${header}FT\r\n0 0 100 0 200 100 10 1 1 0 0\r\nENDPCB\r\n"

echo "$cases cases, $failures failed"
[ "$failures" -eq 0 ]
