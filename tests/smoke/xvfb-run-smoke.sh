#!/usr/bin/env bash
# Runs one smoke test against a private X server.
#
#   xvfb-run-smoke.sh TEST-SCRIPT [ARGUMENTS...]
#
# Starts Xvfb on a display number it picks itself, runs the test script with
# DISPLAY set to it and with HOME, TMPDIR and the XDG folders in a fresh
# temporary folder (so the program under test never sees the user's own settings), and
# always stops the server again. The test's exit status is passed on; 77 means
# skipped, when Xvfb or xdotool is not installed.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 TEST-SCRIPT [ARGUMENTS...]" >&2
    exit 2
fi
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed" >&2
        exit 77
    fi
done

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/smoke.XXXXXX")
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$sandbox"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb writes the display number it took to the given descriptor once it
# accepts connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$sandbox/display" 2>"$sandbox/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$sandbox/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
display=$(tr -d '[:space:]' <"$sandbox/display")
if [ -z "$display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$sandbox/xvfb.log" >&2
    exit 1
fi

mkdir -p "$sandbox/home" "$sandbox/config" "$sandbox/data" "$sandbox/cache" "$sandbox/runtime" "$sandbox/tmp"
chmod 700 "$sandbox/runtime"

status=0
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u SESSION_MANAGER \
    DISPLAY=":$display" \
    HOME="$sandbox/home" \
    XDG_CONFIG_HOME="$sandbox/config" \
    XDG_DATA_HOME="$sandbox/data" \
    XDG_CACHE_HOME="$sandbox/cache" \
    XDG_RUNTIME_DIR="$sandbox/runtime" \
    TMPDIR="$sandbox/tmp" \
    bash "$@" || status=$?
exit "$status"
