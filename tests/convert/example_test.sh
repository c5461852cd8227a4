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

# A file size limit that cuts a block short: the destination holds the whole
# blocks below the limit, nothing of the failing one, and the tool ends with
# status 1 rather than by SIGXFSZ. Windows has no such limit.
if [ "${PADLOOM_TARGET_WINDOWS:-}" != 1 ] && command -v prlimit >/dev/null; then
    for limit in 100 127 129 300 1000 1800; do
        status=0
        prlimit --fsize=$limit "$tool" "$examples/sample-board.txt" "$work/cut.pcb" 2>/dev/null || status=$?
        [ "$status" = 1 ] || { echo "FAIL limit $limit: status $status, not 1"; exit 1; }
        cmp <(head -c $((limit / 128 * 128)) "$work/out.pcb") "$work/cut.pcb" ||
            { echo "FAIL limit $limit: $(stat -c %s "$work/cut.pcb") bytes, not the first $((limit / 128 * 128))"; exit 1; }
    done
fi
