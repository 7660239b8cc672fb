#!/usr/bin/env bash
# The real editor saves under a file size limit (prlimit --fsize, as
# ulimit -f sets it): the save fails with "File too large" and says so, the
# editor goes on, the file is as it was and nothing is left beside it; once
# for a file that is replaced, once for one with two hard links, which is
# written in place. The message is read over AT-SPI on a session bus of the
# test's own.
#
#   fernmoss_save_limit_smoke.sh PATH-TO-FERNMOSS      (run through xvfb-run-smoke.sh)
set -euo pipefail
source "$(dirname "$0")/common.sh"

require_atspi dbus-run-session prlimit
if [ -z "${SMOKE_SESSION_BUS:-}" ]; then
    exec env -u AT_SPI_BUS_ADDRESS SMOKE_SESSION_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

program=$1
limit=1000

for kind in replaced "in place"; do
    folder="$TMPDIR/$kind"
    mkdir -p "$folder"
    file="$folder/notes.txt"
    # 990 bytes: the ten typed characters and the line break a save appends
    # take the file past the limit.
    for _ in $(seq 99); do printf 'notes....\n'; done >"$file"
    cp "$file" "$TMPDIR/original.txt"
    [ "$kind" = "in place" ] && ln "$file" "$folder/second name.txt"
    names=$(ls -A "$folder")

    # prlimit runs the editor in its own process, under the limit.
    prlimit --fsize="$limit" "$program" "$file" &
    pid=$!
    trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT
    window=$(find_window "Fernmoss - " "no editor window appeared ($kind)")
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool type --delay 20 0123456789
    xdotool key --clearmodifiers ctrl+s

    message=$(atspi "no message after the save ($kind)" "$pid" message)
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "FAIL: the editor ended during the save ($kind)" >&2
        exit 1
    fi
    case "$message" in
        *"Can't save file: $file"*"File too large"*) ;;
        *)
            echo "FAIL: the message is $(printf %q "$message") ($kind)" >&2
            exit 1
            ;;
    esac
    if ! cmp -s "$file" "$TMPDIR/original.txt"; then
        echo "FAIL: the file changed ($kind)" >&2
        exit 1
    fi
    if [ "$(ls -A "$folder")" != "$names" ]; then
        echo "FAIL: the folder holds $(ls -A "$folder" | tr '\n' ' ') ($kind)" >&2
        exit 1
    fi
    # The document is modified: it is not closed, but ended.
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    trap - EXIT
    echo "PASS: under a limit of $limit bytes the save said \"File too large\" and left the file as it was ($kind)"
done
