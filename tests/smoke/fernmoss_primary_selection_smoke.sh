#!/usr/bin/env bash
# The primary selection of X: text selected in the editor is what other
# programs paste with the middle button, and a middle click in the text
# pastes what another program selected, with the document's line breaks.
# The clipboard likewise: what Copy put there is what other programs paste,
# and Paste takes what another program copied.
#
#   fernmoss_primary_selection_smoke.sh PATH-TO-FERNMOSS      (run through xvfb-run-smoke.sh)
set -euo pipefail
source "$(dirname "$0")/common.sh"

if ! command -v xclip >/dev/null; then
    echo "SKIP: xclip is not installed" >&2
    exit 77
fi

program=$1
file="$TMPDIR/primary.txt"
printf 'alpha beta gamma\r\n' >"$file"

start_editor "$program" "$file"
window=$(find_window "Fernmoss - " "no editor window appeared")

# Waits up to 10 seconds for the command to print the expected text.
expect_output() { # expected failure-message command...
    local expected=$1 message=$2 shown=
    shift 2
    for _ in $(seq 100); do
        shown=$("$@" 2>/dev/null || true)
        [ "$shown" = "$expected" ] && return 0
        sleep 0.1
    done
    echo "FAIL: $message: \"$shown\"" >&2
    exit 1
}

# The text opens with the caret at its start: Shift+End selects the line.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers shift+End
expect_output "alpha beta gamma" "the primary selection is not the selected text" \
    xclip -o -selection primary
xdotool key --clearmodifiers ctrl+c
expect_output "alpha beta gamma" "the clipboard is not the copied text" \
    xclip -o -selection clipboard

# Another program's selection, pasted below the text: the click is in the
# middle of the window, under the last line, where the text ends.
printf 'pasted\nline' | xclip -i -selection primary >/dev/null 2>&1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 2
# Another program's copy, pasted at the caret after the middle click's text.
printf 'theirs' | xclip -i -selection clipboard >/dev/null 2>&1
xdotool key --clearmodifiers ctrl+v
xdotool key --clearmodifiers ctrl+s
# Saving ends the file with a line break.
expect_output "$(printf 'alpha beta gamma\r\npasted\r\nlinetheirs\r\n' | od -c)" "the saved file is not the pasted text" \
    sh -c 'od -c <"$0"' "$file"

# Saved, so closing asks nothing; without a window manager the close
# request is the polite end of the process.
kill -TERM "$pid"
wait_for_exit "$pid" "the editor did not end"
trap - EXIT
echo "PASS: the selection went to the primary selection and the clipboard, and a middle click and Paste pasted"
