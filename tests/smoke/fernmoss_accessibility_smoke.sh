#!/usr/bin/env bash
# Starts the real editor with a file argument and drives it as a screen
# reader and a dictation tool do, over AT-SPI on a session bus of the test's
# own: reads the text it loaded, selects a word and hears the text area tell
# of the new selection, inserts text through the editable text interface
# (an emoji too), then saves with Ctrl+S and checks what reached the disk.
#
#   fernmoss_accessibility_smoke.sh PATH-TO-FERNMOSS      (run through xvfb-run-smoke.sh)
set -euo pipefail
source "$(dirname "$0")/common.sh"

require_atspi dbus-run-session
# The rest runs on a session bus of its own, from which the accessibility
# bus is started; both end with the test.
if [ -z "${SMOKE_SESSION_BUS:-}" ]; then
    exec env -u AT_SPI_BUS_ADDRESS SMOKE_SESSION_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
# Qt serves the accessibility bus without asking the desktop's settings.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

program=$1
file="$TMPDIR/dictated notes.txt"
printf 'alpha beta\r\ngamma\r\n' >"$file"

start_editor "$program" "$file"
window=$(find_window "Fernmoss - " "no editor window appeared")

# Reads the text area's text into `shown`, as a tool does.
read_shown() {
    shown=$(atspi "the editor's text cannot be read" "$pid" text; echo .)
    shown=${shown%.}
}

read_shown
if [ "$shown" != $'alpha beta\r\ngamma\r\n' ]; then
    echo "FAIL: the editor holds $(printf %q "$shown"), not the file's text" >&2
    exit 1
fi

atspi "selecting \"beta\" was not heard as a selection change" "$pid" hear-select 6 10

# Dictated text goes in where the tool says, with the document's line break.
atspi "text cannot be inserted through the editable text interface" "$pid" insert 10 $' delta\nepsilon'
expected=$'alpha beta delta\r\nepsilon\r\ngamma\r\n'
read_shown
if [ "$shown" != "$expected" ]; then
    echo "FAIL: after the insertion the editor holds $(printf %q "$shown")" >&2
    exit 1
fi

# One emoji given with the length the tool's interface counts it in, one
# character, reaches the editor as half of it: the half is left out, and
# the text stays one that can be saved.
atspi "an emoji cannot be inserted through the editable text interface" "$pid" insert 0 $'\U0001F600'
read_shown
if [ "$shown" != "$expected" ]; then
    echo "FAIL: after inserting an emoji the editor holds $(printf %q "$shown")" >&2
    exit 1
fi

# Save writes the text and the one line break that follows it.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+s
printf '%s\r\n' "$expected" >"$TMPDIR/expected"
expect_file "$file" "$TMPDIR/expected" "after Ctrl+S the file holds"

# Saved, the document closes without asking.
kill -TERM "$pid"
wait_for_exit "$pid" "the editor did not end"
trap - EXIT
echo "PASS: a tool read the editor's text, heard a selection change, inserted text, and Ctrl+S saved it"
