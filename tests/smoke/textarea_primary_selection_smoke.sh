#!/usr/bin/env bash
# The text area's tests of the primary selection, which the offscreen
# platform of the other tests does not have, on the private X server: the
# selection handed out and pasted with the middle button, and the
# randomized run, whose middle clicks only paste where there is one.
#
#   textarea_primary_selection_smoke.sh PATH-TO-TST_TEXTAREA      (run through xvfb-run-smoke.sh)
set -euo pipefail

tests=$1
export QT_QPA_PLATFORM=xcb
"$tests" middleClickPastesThePrimarySelection selectingSetsThePrimarySelection runningOutOfMemoryKeepsThePrimarySelection \
    incomingTextKeepsCharactersWhole
"$(dirname "$tests")/tst_textarea_random"
echo "PASS: the primary selection tests passed on X"
