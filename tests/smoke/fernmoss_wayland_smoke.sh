#!/usr/bin/env bash
# Starts the real editor on Wayland with a file argument, waits for the
# compositor to show its window titled "Fernmoss - " and the path, reads the
# text it loaded, deletes the first line through Edit > Delete, saves through
# File > Save over another program's change, answering Yes to the question,
# and checks what reached the disk, then ends it through
# File > Exit. Headless Weston has no keyboard or pointer, so the menus and
# the selection are reached through the editor's accessibility interface.
#
#   fernmoss_wayland_smoke.sh PATH-TO-FERNMOSS      (run through weston-run-smoke.sh)
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/wayland.sh"

program=$1
file="$TMPDIR/smoke notes.txt"
printf 'first line\r\nsecond line\r\n' >"$file"
title="Fernmoss - $file"

start_editor "$program" "$file"

# A file that cannot be read leaves the window "Untitled".
wait_for_toplevel "$pid" "$title" "no window titled \"$title\""

shown=$(atspi "the editor's text cannot be read" "$pid" text; echo .)
shown=${shown%.}
if [ "$shown" != $'first line\r\nsecond line\r\n' ]; then
    echo "FAIL: the editor holds $(printf %q "$shown"), not the file's text" >&2
    exit 1
fi

# Another program changes the file meanwhile: Save asks whether to overwrite
# it, and Yes writes the editor's text, and the one line break that follows
# it, over it. The press of Save has its answer only once the question is
# closed, so it waits in the background, and may give up waiting.
printf 'changed outside\n' >"$file"
atspi "the first line cannot be selected" "$pid" select 0 12
atspi "Edit > Delete cannot be pressed" "$pid" press Edit Delete
"$SMOKE_PYTHON" "$smoke_dir/atspi.py" "$pid" press File Save 2>/dev/null &
saving=$!
atspi "Save asked no question about the changed file" "$pid" press Yes
wait "$saving" || true
printf 'second line\r\n\r\n' >"$TMPDIR/expected"
expect_file "$file" "$TMPDIR/expected" "after Delete and Save the file holds"

atspi "File > Exit cannot be pressed" "$pid" press File Exit
expect_clean_exit "$pid" "the editor"
echo "PASS: on Wayland the editor showed \"$title\", held the file's text, saved an edit and ended"
