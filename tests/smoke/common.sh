# Steps the smoke tests share; sourced by them, never run on its own.

smoke_dir=$(dirname "${BASH_SOURCE[0]}")

# Prints the id of the first visible window whose name matches the pattern,
# waiting up to 20 seconds for it; fails the test with the given message when
# none appears.
find_window() { # pattern failure-message
    local window
    if ! window=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1) \
            || [ -z "$window" ]; then
        echo "FAIL: $2" >&2
        exit 1
    fi
    printf '%s\n' "$window"
}

# Starts the program on the file in the background and sets `pid`; the
# program is ended with the test, however it ends.
start_editor() { # program file
    "$1" "$2" &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT
}

# Waits up to 10 seconds for the file to hold what the expected file holds;
# fails the test with the given message, and what the file holds, otherwise.
expect_file() { # file expected-file failure-message
    for _ in $(seq 100); do
        cmp -s "$1" "$2" && return 0
        sleep 0.1
    done
    echo "FAIL: $3 $(printf %q "$(cat "$1")")" >&2
    exit 1
}

# Waits up to 10 seconds for the process to end; fails the test with the
# given message when it is still running.
wait_for_exit() { # pid failure-message
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    echo "FAIL: $2" >&2
    exit 1
}

# Waits for the process to end, as wait_for_exit does, and fails the test
# unless it ended with status 0.
expect_clean_exit() { # pid what-ended
    wait_for_exit "$1" "$2 did not end"
    local status=0
    wait "$1" || status=$?
    trap - EXIT
    if [ "$status" -ne 0 ]; then
        echo "FAIL: $2 ended with status $status" >&2
        exit 1
    fi
}

# Runs a command of atspi.py against the process with the Python in
# SMOKE_PYTHON; fails the test with the given message when it fails. The
# program and the client need a session bus, with the accessibility bus
# reachable from it.
atspi() { # failure-message pid command [arguments...]
    local message=$1
    shift
    if ! "$SMOKE_PYTHON" "$smoke_dir/atspi.py" "$@"; then
        echo "FAIL: $message" >&2
        exit 1
    fi
}

# Starts openbox in the background and sets `wm`, once the window manager
# names itself on the root window; skips the test (77) without openbox or
# xprop. The caller ends it with the test.
start_window_manager() {
    require_tools openbox xprop
    openbox >/dev/null 2>&1 &
    wm=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
}

# Sets SMOKE_PYTHON to a Python that has the AT-SPI client, and skips the
# test (77) without it or without the other tools named.
require_atspi() { # tool...
    export SMOKE_PYTHON=${SMOKE_PYTHON:-/usr/bin/python3}
    if ! "$SMOKE_PYTHON" -c 'import pyatspi' 2>/dev/null; then
        echo "SKIP: the AT-SPI client for Python (pyatspi) is not installed" >&2
        exit 77
    fi
    require_tools "$@"
}

# Skips the test (77) unless every tool named is installed.
require_tools() { # tool...
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
    done
}
