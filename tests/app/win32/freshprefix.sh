# Sourced by the Windows window tests and checks: a Wine prefix and an X
# server of the caller's own. A WINEPREFIX already in the environment, when it
# is a ready prefix (the test run's throw-away one), is copied, which is
# quicker than making one afresh; it is never used itself, so a window's
# desktop and X server stay the test's.
# Usage: fresh_wine_prefix DIR  (exports WINEPREFIX=DIR)
fresh_wine_prefix() {
    local template=${WINEPREFIX:-}
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
    if [ -n "$template" ] && [ -f "$template/system.reg" ]; then
        cp -a "$template" "$WINEPREFIX"
    else
        wineboot -i >"$WINEPREFIX.log" 2>&1 || { cat "$WINEPREFIX.log" >&2; return 1; }
        wineserver -w
    fi
}

# Starts an X server of the caller's own, on a display number it picks, and
# exports DISPLAY; its pid is left in xvfb for end_own_session.
# Usage: start_own_xvfb WORK  (WORK: the caller's scratch folder)
start_own_xvfb() {
    local number
    mkfifo "$1/displayfd"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/displayfd" 2>"$1/xvfb.log" &
    xvfb=$!
    read -r -t 20 number <"$1/displayfd" || { echo "FAIL: Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$number"
}

# Ends the Wine server of WORK/prefix and the X server in xvfb, and removes
# WORK: the cleanup of a script that used the two above.
# Usage: end_own_session WORK
end_own_session() {
    [ -d "$1/prefix" ] && wineserver -k 2>/dev/null || true
    if [ -n "${xvfb:-}" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$1"
}
