#!/usr/bin/env bash
# Starts the real registration utility, waits for its window, presses Exit
# from the keyboard and checks that the program ends with success.
#
#   ctlsetup_smoke.sh PATH-TO-CTLSETUP      (run through xvfb-run-smoke.sh)
set -euo pipefail
source "$(dirname "$0")/common.sh"

program=$1
title="Fernmoss OCX Files Registration"

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(find_window "^$title\$" "no window titled \"$title\"")

# The focus starts on "Register Files"; Tab moves it to "Exit", Space presses it.
xdotool windowfocus --sync "$window" key Tab space

expect_clean_exit "$pid" "the program"
echo "PASS: the window appeared and Exit ended the program"
