#!/usr/bin/env bash
# What padloom-convert and padloom-render do with each kind of destination,
# the table "Kinds of path" of docs/guide.md, row by row: a regular file new
# and existing, a symbolic link, a FIFO, a character device, a terminal, a
# folder, the standard streams, standard input as the destination, a
# read-only file, a folder named in other scripts, and where a write fails
# the system's reason, which both tools give in the same words. Under Wine (PADLOOM_TARGET_WINDOWS=1) the kinds
# Windows has: NUL, a file in use elsewhere, a read-only file and a long path
# instead of the links, FIFOs and devices.
# Usage: pathkinds_test.sh PADLOOM_CONVERT PADLOOM_RENDER SAMPLE_LISTING SAMPLE_PCB [GENERATE_LISTING]
set -u
export LC_ALL=C.UTF-8
convert=$(realpath "$1")
render=$(realpath "$2")
listing=$(realpath "$3")
pcb=$(realpath "$4")
generate=${5:+$(realpath "$5")}
windows=${PADLOOM_TARGET_WINDOWS:-0}
work=$(mktemp -d)
holder=""
cleanup() {
    [ -n "$holder" ] && { exec 3>&-; wait "$holder" 2>/dev/null; }
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
check() {  # what, expected, actual
    [ "$2" = "$3" ] || { printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"; failed=1; }
}
run() {  # tool arguments...: leaves status and err (standard error)
    "$@" >stdout 2>stderr
    status=$?
    err=$(cat stderr)
}
# Nothing but the named files in the folder: no temporary picture left behind.
only() {  # what, names...
    local expected actual
    expected=$(printf '%s\n' "${@:2}" | sort)
    actual=$(ls -A | grep -vx -e stdout -e stderr | sort)
    check "$1: files left" "$expected" "$actual"
}

cp "$listing" s.txt
cp "$pcb" b.pcb
# What a destination must hold afterwards: the converted listing, and the
# picture as drawn into a new regular file.
cp "$pcb" expected.pcb
run "$render" b.pcb expected.svg
check "regular new: render status" 0 "$status"
grep -q '</svg>' expected.svg || fail "regular new: no picture drawn"
mkdir expect && mv expected.pcb expected.svg expect/
expected() { echo "expect/expected.$1"; }  # pcb or svg

# The devices written: as root, nodes of the test's own, so that a program
# that replaced a device would harm no other program's /dev/null; anyone else
# may not replace the system's.
null=/dev/null full=/dev/full
if [ "$windows" != 1 ] && [ "$(id -u)" = 0 ] && mknod -m 666 null c 1 3 2>/dev/null &&
    mknod -m 666 full c 1 7 2>/dev/null; then
    mkdir devices && mv null full devices/
    null=$PWD/devices/null full=$PWD/devices/full
fi

# tool, source, extension for each program.
programs=("$convert s.txt pcb" "$render b.pcb svg")

for program in "${programs[@]}"; do
    read -r tool source ext <<<"$program"
    name=$(basename "$tool")
    name=${name%-emulated}  # the wrapper of a cross build names the program in its messages
    mkdir "$name" && cd "$name" && cp "../$source" . && mkdir expect && cp ../expect/* expect/

    # A regular file, new and existing (longer than what replaces it).
    run "$tool" "$source" new."$ext"
    check "$name regular new: status" 0 "$status"
    cmp -s new."$ext" "$(expected "$ext")" || fail "$name regular new: not the expected bytes"
    head -c 20000 /dev/zero >old."$ext"
    run "$tool" "$source" old."$ext"
    check "$name regular existing: status" 0 "$status"
    cmp -s old."$ext" "$(expected "$ext")" || fail "$name regular existing: not the expected bytes"

    # A folder named in other scripts, spelt with the system's own separator.
    mkdir 'Платы 🎛'
    if [ "$windows" = 1 ]; then into='Платы 🎛\плата'; else into='Платы 🎛/плата'; fi
    run "$tool" "$source" "$into.$ext"
    check "$name folder of another script: status" 0 "$status"
    cmp -s "Платы 🎛/плата.$ext" "$(expected "$ext")" || fail "$name folder of another script: not the expected bytes"
    check "$name folder of another script: files" "плата.$ext" "$(ls -A 'Платы 🎛')"

    # A folder: refused, with the system's reason.
    mkdir folder
    run "$tool" "$source" folder
    check "$name folder: status" 1 "$status"
    if [ "$windows" = 1 ]; then reason='Access denied'; else reason='Is a directory'; fi
    case $name in
        padloom-convert*) check "$name folder: message" "$name: folder: File access denied. ($reason)" "$err" ;;
        *) check "$name folder: message" "$name: folder: cannot create: $reason" "$err" ;;
    esac
    check "$name folder: left empty" "" "$(ls -A folder)"

    # "-": standard input onto standard output.
    "$tool" - - <"$source" >streamed."$ext" 2>stderr
    check "$name standard streams: status" 0 "$?"
    cmp -s streamed."$ext" "$(expected "$ext")" || fail "$name standard streams: not the expected bytes"

    # Standard input as the destination: refused before it is touched, in the
    # words for one file named twice.
    cp "$source" own."$ext"
    run "$tool" - own."$ext" <own."$ext"
    check "$name standard input as destination: status" 1 "$status"
    case $name in
        padloom-convert*) check "$name standard input as destination: message" \
            "$name: own.$ext: I/O error 32. (the same file as the source)" "$err" ;;
        *) check "$name standard input as destination: message" \
            "$name: own.$ext: the same file as (standard input); the picture would replace the board" "$err" ;;
    esac
    cmp -s own."$ext" "$source" || fail "$name standard input as destination: the file changed"

    # Standard output into the source's own file, appended to or opened in
    # place, also with the source on standard input: refused before a byte is
    # written, in the same words.
    for way in append in-place input; do
        cp "$source" mine."$ext"
        case $way in
            append) "$tool" mine."$ext" - >>mine."$ext" 2>stderr ;;
            in-place) "$tool" mine."$ext" - 1<>mine."$ext" 2>stderr ;;
            input) "$tool" - - <mine."$ext" 1<>mine."$ext" 2>stderr ;;
        esac
        status=$? err=$(cat stderr)
        check "$name standard output as source ($way): status" 1 "$status"
        if [ $way = input ]; then board="(standard input)"; else board=mine.$ext; fi
        case $name in
            padloom-convert*) check "$name standard output as source ($way): message" \
                "$name: (standard output): I/O error 32. (the same file as the source)" "$err" ;;
            *) check "$name standard output as source ($way): message" \
                "$name: (standard output): the same file as $board; the picture would replace the board" "$err" ;;
        esac
        cmp -s mine."$ext" "$source" || fail "$name standard output as source ($way): the file changed"
        rm -f mine."$ext"
    done

    # A read-only file: refused, left as it was. Wine run as root does not
    # enforce the read-only attribute.
    echo "read-only" >readonly."$ext"
    chmod a-w readonly."$ext"
    if [ "$windows" = 1 ] && [ "$(id -u)" = 0 ]; then
        echo "$name read-only file: left out, Wine run as root writes read-only files"
    else
        run "$tool" "$source" readonly."$ext"
        check "$name read-only file: status" 1 "$status"
        if [ "$windows" = 1 ]; then
            [[ $err == "$name: readonly.$ext: "* ]] || fail "$name read-only file: message $err"
        else
            case $name in
                padloom-convert*) check "$name read-only file: message" \
                    "$name: readonly.$ext: File access denied. (Permission denied)" "$err" ;;
                *) check "$name read-only file: message" \
                    "$name: readonly.$ext: cannot create: Permission denied" "$err" ;;
            esac
        fi
        check "$name read-only file: unchanged" "read-only" "$(cat readonly."$ext")"
    fi
    chmod u+w readonly."$ext"

    # A reader gone before the first write: the system's reason for the
    # closed pipe, not what the C runtime makes of it. SIGPIPE ignored, as a
    # shell or a program that started the tool may leave it.
    python3 -c 'import os, subprocess, sys
r, w = os.pipe()
os.close(r)
sys.exit(subprocess.run(sys.argv[1:], stdout=w, restore_signals=False).returncode)' \
        "$tool" "$source" - 2>stderr
    check "$name closed pipe: status" 1 "$?"
    pipe_reason=$(sed -n 's/.*(standard output): \(I\/O error [0-9]*\. (\(.*\))\|cannot write: \(.*\)\)$/\2\3/p' stderr)
    [ -n "$pipe_reason" ] || fail "$name closed pipe: no reason in $(cat stderr)"
    [[ $pipe_reason == *"Invalid argument"* ]] && fail "$name closed pipe: $pipe_reason"
    eval "pipe_reason_$ext=\$pipe_reason"

    if [ "$windows" = 1 ]; then
        # NUL: written, and no file of that name made.
        run "$tool" "$source" NUL
        check "$name NUL: status" 0 "$status"
        only "$name NUL" "$source" expect folder 'Платы 🎛' new."$ext" old."$ext" streamed."$ext" own."$ext" readonly."$ext"

        # A file another program holds open for writing: refused, left as it is.
        mkfifo hold
        "$convert" - held.pcb <hold >/dev/null 2>&1 &
        holder=$!
        exec 3>hold
        for _ in $(seq 300); do [ -e held.pcb ] && break; sleep 0.1; done
        run "$tool" "$source" held.pcb
        check "$name file in use elsewhere: status" 1 "$status"
        [[ $err == "$name: held.pcb: "* ]] || fail "$name file in use elsewhere: message $err"
        exec 3>&-
        wait "$holder"
        holder=""
        check "$name file in use elsewhere: left as it was" 0 "$(stat -c %s held.pcb)"
        rm -f hold held.pcb

        # Paths of 259 characters are taken, longer ones refused by both tools.
        part=$(printf 'ж%.0s' $(seq 100))
        mkdir -p "$part/$part"
        short="$part/$part/$(printf 'ж%.0s' $(seq 53))"
        long="$part/$part/$(printf 'ж%.0s' $(seq 90))"
        run "$tool" "$source" "$short.$ext"
        check "$name path of 259 characters: status" 0 "$status"
        cmp -s "$short.$ext" "$(expected "$ext")" || fail "$name path of 259 characters: not the expected bytes"
        run "$tool" "$source" "$long.$ext"
        check "$name path of 296 characters: status" 1 "$status"
        [[ $err == *": I/O error 206. (File name is too long)" || $err == *": cannot create: File name is too long" ]] ||
            fail "$name path of 296 characters: $err"
        check "$name path of 296 characters: nothing written" 1 "$(ls "$part/$part" | wc -l)"

        # A name of 246 characters, near the longest a folder takes: written,
        # the temporary file's name being short.
        longname=$(printf 'w%.0s' $(seq 242)).$ext
        echo "earlier" >"$longname"
        run "$tool" "$source" "$longname"
        check "$name name of 246 characters: status" 0 "$status"
        cmp -s "$longname" "$(expected "$ext")" || fail "$name name of 246 characters: not the expected bytes"
        rm -f "$longname"
    else
        # A symbolic link, to a file and to a missing one: the link stays, its
        # target holds the output.
        echo "earlier" >target."$ext"
        ln -s target."$ext" link."$ext"
        ln -s missing."$ext" dangling."$ext"
        for link in link dangling; do
            run "$tool" "$source" "$link.$ext"
            check "$name symlink ($link): status" 0 "$status"
            [ -L "$link.$ext" ] || fail "$name symlink ($link): the link was replaced"
        done
        cmp -s target."$ext" "$(expected "$ext")" || fail "$name symlink: the target does not hold the output"
        cmp -s missing."$ext" "$(expected "$ext")" || fail "$name dangling symlink: the target does not hold the output"

        # A FIFO: its reader gets every byte, and it stays a FIFO.
        mkfifo fifo
        cat fifo >from-fifo &
        reader=$!
        run "$tool" "$source" fifo
        check "$name FIFO: status" 0 "$status"
        if [ -p fifo ]; then
            wait "$reader"
            cmp -s from-fifo "$(expected "$ext")" || fail "$name FIFO: the reader did not get the output"
        else
            # Replaced: the reader waits for a writer that never comes.
            kill "$reader"
            wait "$reader" 2>/dev/null
            fail "$name FIFO: no longer a FIFO"
            rm -f fifo && mkfifo fifo
        fi

        # A character device: written, and still the device.
        run "$tool" "$source" "$null"
        check "$name character device: status" 0 "$status"
        [ -c "$null" ] || fail "$name character device: $null is no longer a device"

        # A terminal, on a pty of its own.
        if script -qec true /dev/null >/dev/null 2>&1; then
            export tool source
            SHELL=$BASH script -qec '"$tool" "$source" "$(tty)"' /dev/null </dev/null >typescript 2>&1
            check "$name terminal: status" 0 "$?"
            case $ext in
                pcb) grep -q 'PCB FILE 6 VERSION 1.10' typescript || fail "$name terminal: no output shown" ;;
                svg) grep -q '</svg>' typescript || fail "$name terminal: no output shown" ;;
            esac
        else
            echo "$name terminal: left out, script cannot open a pty here"
        fi

        # A full device and a file size limit: the system's reason.
        run "$tool" "$source" "$full"
        check "$name full device: status" 1 "$status"
        case $name in
            padloom-convert*) check "$name full device: message" \
                "$name: $full: I/O error 112. (No space left on device)" "$err" ;;
            *) check "$name full device: message" "$name: $full: cannot write: No space left on device" "$err" ;;
        esac
        run prlimit --fsize=100 "$tool" "$source" limited."$ext"
        check "$name size limit: status" 1 "$status"
        case $name in
            padloom-convert*) check "$name size limit: message" \
                "$name: limited.$ext: I/O error 223. (File too large)" "$err" ;;
            *) check "$name size limit: message" "$name: limited.$ext: cannot write: File too large" "$err"
               [ -e limited.svg ] && fail "$name size limit: a part of the picture was left" ;;
        esac
        rm -f limited."$ext"

        # A replaced file keeps its permissions, and as root its owner: a
        # private picture stays private.
        echo "private" >private."$ext"
        chmod 600 private."$ext"
        [ "$(id -u)" = 0 ] && chown nobody private."$ext"
        owner=$(stat -c %U private."$ext")
        run "$tool" "$source" private."$ext"
        check "$name mode kept: status" 0 "$status"
        check "$name mode kept: mode and owner" "600 $owner" "$(stat -c '%a %U' private."$ext")"
        cmp -s private."$ext" "$(expected "$ext")" || fail "$name mode kept: not the expected bytes"
        rm -f private."$ext"

        # A descriptor's name (/dev/fd/N, /dev/stdout) is written into what it
        # opens: a pipe as a stream; a file, opened for appending or deleted
        # meanwhile, emptied and written, and no file made beside it.
        "$tool" "$source" /dev/fd/3 3>&1 >/dev/null 2>stderr | cat >piped."$ext"
        check "$name /dev/fd/N to a pipe: status" 0 "${PIPESTATUS[0]}"
        cmp -s piped."$ext" "$(expected "$ext")" || fail "$name /dev/fd/N to a pipe: not the expected bytes"
        # padloom-convert's line "File has been converted." would go there too.
        quiet=()
        case $name in padloom-convert*) quiet=(-q) ;; esac
        "$tool" "${quiet[@]}" "$source" /dev/stdout 2>stderr | cat >piped."$ext"
        check "$name /dev/stdout to a pipe: status" 0 "${PIPESTATUS[0]}"
        cmp -s piped."$ext" "$(expected "$ext")" || fail "$name /dev/stdout to a pipe: not the expected bytes"
        echo "earlier" >appended."$ext"
        inode=$(stat -c %i appended."$ext")
        "$tool" "${quiet[@]}" "$source" /dev/stdout >>appended."$ext" 2>stderr
        check "$name /dev/stdout opened >>: status" 0 "$?"
        cmp -s appended."$ext" "$(expected "$ext")" || fail "$name /dev/stdout opened >>: not emptied and written"
        check "$name /dev/stdout opened >>: the same file, not replaced" "$inode" "$(stat -c %i appended."$ext")"
        exec 7>gone."$ext"
        rm gone."$ext"
        run "$tool" "$source" /dev/fd/7
        check "$name /dev/fd/N of a deleted file: status" 0 "$status"
        cmp -s /proc/$$/fd/7 "$(expected "$ext")" || fail "$name /dev/fd/N of a deleted file: not the expected bytes"
        exec 7>&-
        rm -f piped."$ext" appended."$ext"

        # Names of 255 and 248 bytes, existing and new: no longer with the
        # temporary file's name.
        for length in 255 248; do
            longname=$(printf 'n%.0s' $(seq $((length - 4)))).$ext
            [ $length = 255 ] && echo "earlier" >"$longname"
            run "$tool" "$source" "$longname"
            check "$name name of $length bytes: status" 0 "$status"
            cmp -s "$longname" "$(expected "$ext")" || fail "$name name of $length bytes: not the expected bytes"
            rm -f "$longname"
        done

        # As another user: a file they may not write is refused even in a
        # folder they may write; a file they may write in a folder they may
        # not is written directly; a link another user left in a sticky
        # folder is followed only where the kernel would follow it.
        if [ "$(id -u)" = 0 ] && setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
            as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
            chmod 711 "$work"
            mkdir open && chmod 777 open
            echo "theirs" >open/theirs."$ext"
            run as_nobody "$tool" "$source" open/theirs."$ext"
            check "$name file of another user: status" 1 "$status"
            case $name in
                padloom-convert*) check "$name file of another user: message" \
                    "$name: open/theirs.$ext: File access denied. (Permission denied)" "$err" ;;
                *) check "$name file of another user: message" \
                    "$name: open/theirs.$ext: cannot create: Permission denied" "$err" ;;
            esac
            check "$name file of another user: unchanged" "theirs" "$(cat open/theirs."$ext")"
            check "$name file of another user: files" "theirs.$ext" "$(ls -A open)"
            mkdir closed
            echo "earlier" >closed/mine."$ext"
            chmod 666 closed/mine."$ext"
            chmod 555 closed
            run as_nobody "$tool" "$source" closed/mine."$ext"
            check "$name writable file in a read-only folder: status" 0 "$status"
            cmp -s closed/mine."$ext" "$(expected "$ext")" || fail "$name writable file in a read-only folder: not the expected bytes"
            if [ "$(cat /proc/sys/fs/protected_symlinks 2>/dev/null)" = 1 ]; then
                mkdir sticky && chmod 1777 sticky
                echo "root's" >rootfile."$ext"
                as_nobody ln -s ../rootfile."$ext" sticky/link."$ext"
                run "$tool" "$source" sticky/link."$ext"
                check "$name link left in a sticky folder: status" 1 "$status"
                [[ $err == *"Permission denied"* ]] || fail "$name link left in a sticky folder: $err"
                check "$name link left in a sticky folder: target unchanged" "root's" "$(cat rootfile."$ext")"
            else
                echo "$name link left in a sticky folder: left out, fs.protected_symlinks is off here"
            fi
            chmod 755 closed
            rm -rf open closed sticky rootfile."$ext"
        else
            echo "$name as another user: left out, needs root and setpriv"
        fi
        only "$name after every kind" "$source" expect folder 'Платы 🎛' new."$ext" old."$ext" streamed."$ext" \
            own."$ext" readonly."$ext" target."$ext" link."$ext" missing."$ext" dangling."$ext" fifo \
            from-fifo $( [ -e typescript ] && echo typescript)
    fi
    cd ..
done

# A picture stopped while it is written (SIGTERM, SIGKILL) leaves no file
# beside the one it would replace, which stays as it was. The board is large,
# so that the picture is caught mid-write: its new file open and not empty.
if [ "$windows" != 1 ] && [ -n "$generate" ]; then
    mkdir stopped && cd stopped
    "$generate" 50M 1 >big.txt && "$convert" -q big.txt big.pcb && rm big.txt
    echo "the old picture" >K.svg
    here=$(pwd -P)
    for signal in TERM KILL; do
        "$render" big.pcb K.svg 2>stderr &
        pid=$!
        writing=""
        while [ -z "$writing" ]; do
            read -r _ _ state _ <"/proc/$pid/stat" 2>/dev/null || break
            [ "$state" = Z ] && break
            for fd in /proc/"$pid"/fd/*; do
                target=$(readlink "$fd") || continue
                case $target in
                    "$here"/big.pcb | "$here"/stderr) ;;
                    "$here"/*) [ "$(stat -L -c %s "$fd" 2>/dev/null || echo 0)" -gt 0 ] && writing=$target ;;
                esac
            done
        done
        kill -"$signal" "$pid"
        wait "$pid"
        status=$?
        [ -n "$writing" ] || fail "render stopped by SIG$signal: done before it could be stopped"
        check "render stopped by SIG$signal: status" $((128 + $(kill -l "$signal"))) "$status"
        check "render stopped by SIG$signal: K.svg" "the old picture" "$(cat K.svg)"
        check "render stopped by SIG$signal: files" "K.svg big.pcb stderr" "$(ls -A | sort | xargs)"
    done
    cd ..
    rm -rf stopped
elif [ "$windows" != 1 ]; then
    echo "render stopped mid-write: left out, no generate_listing given"
fi

# The reason for one failure is given by both tools in the same words.
check "closed pipe: the same reason from both tools" "$pipe_reason_pcb" "$pipe_reason_svg"

[ "$failed" = 0 ] && echo "path kinds: every row of the table, for padloom-convert and padloom-render"
exit "$failed"
