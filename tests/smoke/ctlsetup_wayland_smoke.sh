#!/usr/bin/env bash
# Starts the real registration utility on Wayland, waits for the compositor
# to show its window, presses Exit and checks that the program ends with
# success. Headless Weston has no keyboard or pointer, so the button is
# pressed through the utility's accessibility interface.
#
#   ctlsetup_wayland_smoke.sh PATH-TO-CTLSETUP      (run through weston-run-smoke.sh)
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/wayland.sh"

program=$1
title="Fernmoss OCX Files Registration"

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

wait_for_toplevel "$pid" "$title" "no window titled \"$title\""
atspi "the Exit button cannot be pressed" "$pid" press Exit

expect_clean_exit "$pid" "the program"
echo "PASS: on Wayland the window appeared and Exit ended the program"
