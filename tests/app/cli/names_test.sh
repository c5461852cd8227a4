#!/usr/bin/env bash
# padloom-convert with folder and file names in several scripts: each listing
# converts into its own folder under the name asked for, a batch writes into a
# folder so named, and a failure names the file with the same bytes. On
# Windows the names reach the system whole only through the programs' UTF-8
# code page, and a path is still limited to 259 characters (not bytes).
# Usage: names_test.sh PADLOOM_CONVERT SAMPLE_LISTING SAMPLE_PCB
set -u
# Wine hands the arguments' bytes to the program as this locale reads them.
export LC_ALL=C.UTF-8
tool=$(realpath "$1")
sample=$(realpath "$2")
expected=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

while IFS='|' read -r folder name; do
    mkdir -p "$folder"
    cp "$sample" "$folder/$name.txt"
    "$tool" -q "$folder/$name.txt" "$folder/$name.pcb" || fail "$folder/$name.txt: status $?"
    cmp -s "$folder/$name.pcb" "$expected" || fail "$folder/$name.pcb: not the sample's bytes"
    # The batch form, into a folder named in the same script.
    "$tool" -q -o "$folder/вывод $name" "$folder/$name.txt" 2>/dev/null && fail "-o into a missing folder"
    mkdir "$folder/вывод $name"
    "$tool" -q -o "$folder/вывод $name" "$folder/$name.txt" || fail "-o $folder/вывод $name: status $?"
    cmp -s "$folder/вывод $name/$name.pcb" "$expected" || fail "-o $folder/вывод $name: not the sample's bytes"
done <<'NAMES'
Схемы|плата Δ 板
Ελληνικά|πλακέτα
电路板|板子
emoji 😀|🔌 board
NAMES

message=$("$tool" 'Схемы/нет 😀.txt' out.pcb 2>&1)
[[ $message == "padloom-convert: Схемы/нет 😀.txt: File not found. ("* ]] ||
    fail "the message on a missing file: $message"

if [ "${PADLOOM_TARGET_WINDOWS:-}" = 1 ]; then
    # Two-byte characters: 259 of them (518 bytes) are a path; 296 are not.
    part=$(printf 'ж%.0s' $(seq 100))
    mkdir -p "$part/$part"
    short="$part/$part/$(printf 'ж%.0s' $(seq 53)).txt"
    long="$part/$part/$(printf 'ж%.0s' $(seq 90)).txt"
    cp "$sample" "$short"
    cp "$sample" "$long"
    [ ${#short} -eq 259 ] && [ ${#long} -eq 296 ] || fail "the long paths are ${#short} and ${#long}"
    "$tool" -q "$short" short.pcb || fail "a path of 259 characters: status $?"
    cmp -s short.pcb "$expected" || fail "a path of 259 characters: not the sample's bytes"
    message=$("$tool" -q "$long" long.pcb 2>&1)
    [ $? -eq 1 ] && [[ $message == *": I/O error 206. ("* ]] ||
        fail "a path of 296 characters: $message"
    [ -e long.pcb ] && fail "a path of 296 characters: long.pcb was written"
fi
[ "$failed" = 0 ] && echo "names: Cyrillic, Greek, Chinese and emoji folders and files"
exit "$failed"
