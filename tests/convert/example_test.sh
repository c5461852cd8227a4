#!/usr/bin/env bash
# The example board converts into the committed PCB ASCII file, byte for byte.
set -eu
export LC_ALL=C  # the committed file is written with the decimal point
tool=$(realpath "$1")
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" "$examples/sample-board.txt" "$work/out.pcb"
cmp "$examples/sample-board.pcb" "$work/out.pcb"
