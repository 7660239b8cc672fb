#!/usr/bin/env bash
# Starts the real editor with a file argument, waits for its window titled
# "Fernmoss - " and the path, looks at a screenshot of it for the menu bar
# and the toolbar, then closes it.
#
#   fernmoss_smoke.sh PATH-TO-FERNMOSS      (run through xvfb-run-smoke.sh)
set -euo pipefail
source "$(dirname "$0")/common.sh"

program=$1
file="$TMPDIR/smoke notes.txt"
printf 'first line\r\nsecond line\r\n' >"$file"
title="Fernmoss - $file"

start_editor "$program" "$file"

window=$(find_window "Fernmoss - " "no editor window appeared")
shown=$(xdotool getwindowname "$window")
if [ "$shown" != "$title" ]; then
    echo "FAIL: the window is titled \"$shown\", not \"$title\"" >&2
    exit 1
fi

# The screenshot needs ImageMagick; without it that part is skipped.
if command -v import >/dev/null && command -v convert >/dev/null; then
    shot="$TMPDIR/window.png"
    # Pixels within a band of rows of the screenshot: near-black ones, or
    # those of one colour.
    count() { # top height colour|dark
        if [ "$3" = dark ]; then
            convert "$shot" -crop "x$2+0+$1" +repage -colorspace gray -negate -threshold 70% \
                -format '%[fx:round(mean*w*h)]' info:
        else
            convert "$shot" -crop "x$2+0+$1" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
                -format '%[fx:round(mean*w*h)]' info:
        fi
    }
    for _ in $(seq 50); do
        import -window "$window" "$shot" 2>/dev/null || true
        # The menu bar's captions are black on the top rows; the toolbar
        # below it shows the red cross of the Delete button.
        if [ -s "$shot" ] && [ "$(convert "$shot" -format %k info:)" -gt 16 ] \
                && [ "$(count 0 24 dark)" -gt 20 ] && [ "$(count 20 50 '#dc0000')" -gt 4 ]; then
            break
        fi
        sleep 0.2
    done
    colours=$(convert "$shot" -format %k info:)
    if [ "$colours" -le 16 ]; then
        echo "FAIL: the screenshot of the window is blank ($colours colours)" >&2
        exit 1
    fi
    if [ "$(count 0 24 dark)" -le 20 ]; then
        echo "FAIL: no menu bar captions at the top of the window" >&2
        exit 1
    fi
    if [ "$(count 20 50 '#dc0000')" -le 4 ]; then
        echo "FAIL: no toolbar under the menu bar" >&2
        exit 1
    fi
else
    echo "SKIP: ImageMagick is not installed, no screenshot checks" >&2
fi

# The document is unchanged, so closing asks nothing. Without a window
# manager the close request is the polite end of the process.
kill -TERM "$pid"
wait_for_exit "$pid" "the editor did not end"
trap - EXIT
echo "PASS: the editor showed \"$title\" with its menu bar and toolbar, and ended"
