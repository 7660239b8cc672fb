#!/usr/bin/env bash
# Runs one smoke test against a private Wayland compositor.
#
#   weston-run-smoke.sh TEST-SCRIPT [ARGUMENTS...]
#
# Starts a headless Weston on a socket in a fresh temporary folder, with its
# debug streams open so the test can read the compositor's list of windows,
# and a session bus of its own, through which the test reaches the program's
# accessibility interface (headless Weston has no seat, so no keyboard or
# pointer can be driven). The test script runs with the Qt programs set to
# the Wayland platform, with no X display, and with HOME, TMPDIR and the XDG
# folders in the temporary folder, so the program under test never sees the
# user's own settings or session. Both servers are always stopped again. The
# test's exit status is passed on; 77 means skipped, when Weston, Qt's
# Wayland platform or the accessibility tools are missing, or Weston cannot
# start.
#
# SMOKE_QT_PLUGINS names the plugin folder of the Qt the programs use.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 TEST-SCRIPT [ARGUMENTS...]" >&2
    exit 2
fi
for tool in weston weston-debug dbus-daemon; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed" >&2
        exit 77
    fi
done
if ! compgen -G "${SMOKE_QT_PLUGINS:-/nonexistent}/platforms/libqwayland-*.so" >/dev/null; then
    echo "SKIP: Qt's Wayland platform is not installed in ${SMOKE_QT_PLUGINS:-(no plugin folder given)}" >&2
    exit 77
fi
# The AT-SPI client comes with the system's Python, which another Python
# first on the PATH may hide.
python=
for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c 'import pyatspi' 2>/dev/null; then
        python=$candidate
        break
    fi
done
if [ -z "$python" ]; then
    echo "SKIP: the AT-SPI client for Python (pyatspi) is not installed" >&2
    exit 77
fi

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/smoke.XXXXXX")
weston_pid=
bus_pid=
cleanup() {
    for pid in $weston_pid $bus_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$sandbox"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$sandbox/home" "$sandbox/config" "$sandbox/data" "$sandbox/cache" "$sandbox/runtime" "$sandbox/tmp"
# Weston and the Wayland clients refuse a runtime folder others can enter.
chmod 700 "$sandbox/runtime"
sandboxed=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u SESSION_MANAGER
    -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS
    HOME="$sandbox/home"
    XDG_CONFIG_HOME="$sandbox/config"
    XDG_DATA_HOME="$sandbox/data"
    XDG_CACHE_HOME="$sandbox/cache"
    XDG_RUNTIME_DIR="$sandbox/runtime"
    TMPDIR="$sandbox/tmp")

# Waits up to ten seconds for a server's socket to appear, while the server
# still runs.
wait_for_socket() { # pid socket
    for _ in $(seq 100); do
        [ -S "$2" ] && return 0
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# --debug opens the scene-graph stream that weston-debug reads the windows
# from; --no-config keeps any weston.ini of the machine out.
"${sandboxed[@]}" weston --backend=headless-backend.so --socket=wayland-smoke \
    --no-config --idle-time=0 --debug --log="$sandbox/weston.log" 2>"$sandbox/weston.err" &
weston_pid=$!
if ! wait_for_socket "$weston_pid" "$sandbox/runtime/wayland-smoke"; then
    echo "SKIP: Weston did not start:" >&2
    cat "$sandbox/weston.err" "$sandbox/weston.log" >&2 2>/dev/null || true
    exit 77
fi

"${sandboxed[@]}" dbus-daemon --session --nofork --nopidfile \
    --address="unix:path=$sandbox/runtime/bus" 2>"$sandbox/bus.log" &
bus_pid=$!
if ! wait_for_socket "$bus_pid" "$sandbox/runtime/bus"; then
    echo "FAIL: the session bus did not start:" >&2
    cat "$sandbox/bus.log" >&2
    exit 1
fi

status=0
"${sandboxed[@]}" \
    WAYLAND_DISPLAY=wayland-smoke \
    QT_QPA_PLATFORM=wayland \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$sandbox/runtime/bus" \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    SMOKE_PYTHON="$python" \
    bash "$@" || status=$?
exit "$status"
