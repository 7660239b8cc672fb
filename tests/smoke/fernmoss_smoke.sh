#!/usr/bin/env bash
# Starts the real editor with a file argument, waits for its window titled
# "Fernmoss - " and the path, then closes it.
#
#   fernmoss_smoke.sh PATH-TO-FERNMOSS      (run through xvfb-run-smoke.sh)
set -euo pipefail

program=$1
file="$TMPDIR/smoke notes.txt"
printf 'first line\r\nsecond line\r\n' >"$file"
title="Fernmoss - $file"

"$program" "$file" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

if ! window=$(timeout 20 xdotool search --sync --onlyvisible --name "Fernmoss - " | head -n 1) \
        || [ -z "$window" ]; then
    echo "FAIL: no editor window appeared" >&2
    exit 1
fi
shown=$(xdotool getwindowname "$window")
if [ "$shown" != "$title" ]; then
    echo "FAIL: the window is titled \"$shown\", not \"$title\"" >&2
    exit 1
fi

# The document is unchanged, so closing asks nothing. Without a window
# manager the close request is the polite end of the process.
kill -TERM "$pid"
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the editor did not end" >&2
    exit 1
fi
trap - EXIT
echo "PASS: the editor showed \"$title\" and ended"
