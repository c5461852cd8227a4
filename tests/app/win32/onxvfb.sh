#!/usr/bin/env bash
# Runs a Windows program under Wine on an X server of its own (Xvfb) and in a
# Wine prefix of its own, for tests that make windows but look at nothing;
# gives the program's status.
# Usage: onxvfb.sh PROGRAM.exe [ARGUMENT...]
set -euo pipefail
. "$(dirname "$0")/freshprefix.sh"
work=$(mktemp -d)
xvfb=""
cleanup() {
    [ -d "$work/prefix" ] && wineserver -k 2>/dev/null || true
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" 2>"$work/xvfb.log" &
xvfb=$!
read -r -t 20 number <"$work/displayfd" || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
fresh_wine_prefix "$work/prefix"
status=0
wine "$@" || status=$?
exit "$status"
