#!/usr/bin/env bash
# Under a window manager, the message about a file named on the command
# line that cannot be opened appears centred over the main window, which the
# window manager has placed by then, not in a corner of the screen.
#
#   fernmoss_startup_message_smoke.sh PATH-TO-FERNMOSS   (run through xvfb-run-smoke.sh)
set -euo pipefail
source "$(dirname "$0")/common.sh"

program=$1
pid=
wm=
trap 'kill $pid $wm 2>/dev/null || true' EXIT
start_window_manager

"$program" "$TMPDIR/missing file.txt" &
pid=$!
main=$(find_window "^Fernmoss - Untitled$" "no editor window appeared")
box=$(find_window "^Fernmoss$" "no message appeared")

# Left, top, width and height of a window on the screen.
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}
read -r mx my mw mh <<<"$(geometry "$main")"
read -r bx by bw bh <<<"$(geometry "$box")"
cx=$((bx + bw / 2))
cy=$((by + bh / 2))
if [ "$cx" -lt "$mx" ] || [ "$cx" -gt $((mx + mw)) ] || [ "$cy" -lt "$my" ] || [ "$cy" -gt $((my + mh)) ]; then
    echo "FAIL: the message's centre $cx,$cy lies outside the main window at $mx,$my ${mw}x$mh" >&2
    exit 1
fi
echo "PASS: the startup message is centred over the main window ($cx,$cy in $mx,$my ${mw}x$mh)"
