#!/usr/bin/env bash
# The whole argument text names the file to open, even where it reads like
# one of Qt's own options: the editor opens a file called "-reverse" or
# "-style=Fusion" instead of mirroring its window or changing its style. A
# name that is not UTF-8 opens and saves under its own bytes, the title
# showing the byte that is not as a replacement character.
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

name=$(printf 'caf\xe9 notes.txt')
printf 'held\r\n' >"./$name"
"$program" "$name" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(find_window "^Fernmoss - caf" "no editor window appeared for a name that is not UTF-8")
shown=$(xdotool getwindowname "$window")
if [ "$shown" != "Fernmoss - caf$(printf '\xef\xbf\xbd') notes.txt" ]; then
    echo "FAIL: started with a name that is not UTF-8, the window is titled \"$shown\"" >&2
    exit 1
fi
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool type --clearmodifiers 'typed '
xdotool key --clearmodifiers ctrl+s
printf 'typed held\r\n\r\n' >expected
expect_file "./$name" expected "Save did not write the file of that name; it holds"
if ls | grep -q "$(printf '\xef\xbf\xbd')"; then
    echo "FAIL: Save made a file whose name has a replacement character" >&2
    exit 1
fi
kill -TERM "$pid"
wait_for_exit "$pid" "the editor did not end"
trap - EXIT
echo "PASS: \"-reverse\" and \"-style=Fusion\" were opened as files; a name that is not UTF-8 opened and saved"
