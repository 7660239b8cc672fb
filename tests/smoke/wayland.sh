# Steps the Wayland smoke tests share; sourced by them after common.sh,
# never run on its own. They need the compositor and the session bus that
# weston-run-smoke.sh starts.

# Waits up to 20 seconds for the compositor to show a top-level window of the
# process with exactly the given title; fails the test with the given message
# when none appears, naming the windows the compositor did show. The
# compositor lists a window once the program has drawn it, so this sees the
# window open, not just asked for.
wait_for_toplevel() { # pid title failure-message
    local scene windows= deadline=$((SECONDS + 20))
    while [ "$SECONDS" -lt "$deadline" ]; do
        # A dump cut short (the compositor busy) keeps the list seen before.
        if scene=$(timeout 5 weston-debug scene-graph 2>/dev/null); then
            windows=$(grep -F "role xdg_toplevel, PID $1, " <<<"$scene" \
                | sed -n "s/.* top-level window \\('.*'\\) of .*/\\1/p") || true
            grep -qxF "'$2'" <<<"$windows" && return 0
        fi
        sleep 0.2
    done
    echo "FAIL: $3; the compositor showed:" ${windows:-no window of process $1} >&2
    exit 1
}
