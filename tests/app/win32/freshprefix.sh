# Sourced by the Windows window tests: makes a Wine prefix of the test's own.
# A WINEPREFIX already in the environment, when it is a ready prefix (the test
# run's throw-away one), is copied, which is quicker than making one afresh;
# it is never used itself, so a window's desktop and X server stay the test's.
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
