#!/usr/bin/env bash
# A file named at startup that takes long to read: the editor stays one step
# at a time. The read is held after its first piece until the test opens a
# gate (SlowReads, preloaded), so that each step below happens while the
# load is under way, on any machine.
#  - Escape on the progress window cancels the load: the window stays
#    untitled and empty, and the editor goes on.
#  - Keys typed during the load are carried out after it, in order: "a",
#    Ctrl+A, "b", Ctrl+S leave the file holding "b" and its line break.
#  - The window manager's close during the load ends the program.
#
#   fernmoss_long_load_smoke.sh PATH-TO-FERNMOSS   (run through xvfb-run-smoke.sh,
#                                                  SMOKE_SLOW_READS naming the preload)
set -euo pipefail
source "$(dirname "$0")/common.sh"

program=$1
file="$TMPDIR/long notes.txt"
gate="$TMPDIR/gate"
pid=
wm=
trap 'touch "$gate" 2>/dev/null; kill $pid $wm 2>/dev/null || true' EXIT
start_window_manager

# Two megabytes of short lines: several pieces.
head -c 2000000 < <(yes 'a line of the long file') >"$file"

# Starts the editor on the file with its read held at the gate, and waits
# for its window and the progress of the load.
start_slow_load() {
    rm -f "$gate"
    SLOW_READS_FILE="$file" SLOW_READS_GATE="$gate" LD_PRELOAD="$SMOKE_SLOW_READS" "$program" "$file" &
    pid=$!
    main=$(find_window "^Fernmoss - Untitled$" "no editor window appeared")
    progress=$(find_window "^Fernmoss$" "no progress of the load appeared")
}

# Waits up to 10 seconds for no visible window to match the pattern.
wait_until_gone() { # pattern failure-message
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "FAIL: $2" >&2
    exit 1
}

# Escape cancels: the progress goes while the read is still held.
start_slow_load
xdotool windowactivate --sync "$progress" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_until_gone "^Fernmoss$" "Escape did not cancel the load"
shown=$(xdotool getwindowname "$main")
if [ "$shown" != "Fernmoss - Untitled" ]; then
    echo "FAIL: after the cancelled load the window is titled \"$shown\"" >&2
    exit 1
fi
touch "$gate"
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
expect_clean_exit "$pid" "the editor after a cancelled load"

# Typed keys wait for the load and are carried out in order.
start_slow_load
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool type a
xdotool key --clearmodifiers ctrl+a
xdotool type b
xdotool key --clearmodifiers ctrl+s
touch "$gate"
for _ in $(seq 100); do
    [ "$(head -c 10 "$file")" = b ] && break
    sleep 0.1
done
if [ "$(head -c 10 "$file")" != b ]; then
    echo "FAIL: the keys typed during the load were not carried out in order: the file begins $(head -c 40 "$file" | od -c | head -3)" >&2
    exit 1
fi
xdotool key --clearmodifiers alt+F4
expect_clean_exit "$pid" "the editor after keys typed during a load"

# The window manager's close during the load ends the program.
head -c 2000000 < <(yes 'a line of the long file') >"$file"
start_slow_load
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
wait_until_gone "^Fernmoss - " "the close during the load was not carried out"
touch "$gate"
expect_clean_exit "$pid" "the editor closed during a load"
echo "PASS: Escape cancelled a long load, keys typed during one were carried out after it in order, and a close during one ended the editor"
