#!/usr/bin/env bash
# Runs a Windows program under Wine on an X server of its own (Xvfb) and in a
# Wine prefix of its own, for tests that make windows but look at nothing;
# gives the program's status.
# Usage: onxvfb.sh PROGRAM.exe [ARGUMENT...]
set -euo pipefail
. "$(dirname "$0")/freshprefix.sh"
work=$(mktemp -d)
xvfb=""
trap 'end_own_session "$work"' EXIT
start_own_xvfb "$work"
fresh_wine_prefix "$work/prefix"
status=0
wine "$@" || status=$?
exit "$status"
