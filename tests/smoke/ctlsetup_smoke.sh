#!/usr/bin/env bash
# Starts the real registration utility, waits for its window, presses Exit
# from the keyboard and checks that the program ends with success.
#
#   ctlsetup_smoke.sh PATH-TO-CTLSETUP      (run through xvfb-run-smoke.sh)
set -euo pipefail

program=$1
title="Fernmoss OCX Files Registration"

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

if ! window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) \
        || [ -z "$window" ]; then
    echo "FAIL: no window titled \"$title\"" >&2
    exit 1
fi

# The focus starts on "Register Files"; Tab moves it to "Exit", Space presses it.
xdotool windowfocus --sync "$window" key Tab space

for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the program did not end after Exit" >&2
    exit 1
fi
status=0
wait "$pid" || status=$?
trap - EXIT
if [ "$status" -ne 0 ]; then
    echo "FAIL: the program ended with status $status" >&2
    exit 1
fi
echo "PASS: the window appeared and Exit ended the program"
