#!/usr/bin/env bash
# The whole argument text names the file to open, even where it reads like
# one of Qt's own options: the editor opens a file called "-reverse" or
# "-style=Fusion" instead of mirroring its window or changing its style.
#
#   fernmoss_arguments_smoke.sh PATH-TO-FERNMOSS      (run through xvfb-run-smoke.sh)
set -euo pipefail
source "$(dirname "$0")/common.sh"

program=$1
cd "$TMPDIR"
for name in -reverse -style=Fusion; do
    printf 'held in %s\r\n' "$name" >"./$name"
    "$program" "$name" &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT
    window=$(find_window "Fernmoss - " "no editor window appeared for $name")
    shown=$(xdotool getwindowname "$window")
    if [ "$shown" != "Fernmoss - $name" ]; then
        echo "FAIL: started with \"$name\", the window is titled \"$shown\"" >&2
        exit 1
    fi
    kill -TERM "$pid"
    wait_for_exit "$pid" "the editor did not end"
    trap - EXIT
done
echo "PASS: \"-reverse\" and \"-style=Fusion\" were opened as files"
