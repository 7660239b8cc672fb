#!/usr/bin/env bash
# Prints from the real editor through a real print queue: a PDF queue of the
# print server, made the default for this test, receives the job, named after
# the document's file, and the PDF it writes into the user's ~/PDF must hold
# the document's lines. Once the queue turns jobs away, printing again shows
# a warning and queues no job.
#
#   fernmoss_print_smoke.sh PATH-TO-FERNMOSS   (run through xvfb-run-smoke.sh)
#
# Starts the print server when it is not running and stops it again; the
# queue and the PDF are removed afterwards. Exit 77 (skipped) when the print
# server or its PDF printer is not installed, or the server cannot start.
set -euo pipefail
source "$(dirname "$0")/common.sh"

program=$1
skip() { echo "SKIP: $*" >&2; exit 77; }

for tool in cupsd lpadmin lpoptions lpstat cupsaccept cupsreject pdftotext; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "the PDF printer (printer-driver-cups-pdf) is not installed"

queue="fernmoss-smoke-$$"
cupsd_pid=
pid=
outbox="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
before="$TMPDIR/pdfs-before"
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    cupsaccept "$queue" >/dev/null 2>&1 || true
    lpoptions -x "$queue" >/dev/null 2>&1 || true
    lpadmin -x "$queue" >/dev/null 2>&1 || true
    if [ -n "$cupsd_pid" ]; then
        kill "$cupsd_pid" 2>/dev/null || true
        wait "$cupsd_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    cupsd -f >"$TMPDIR/cupsd.log" 2>&1 &
    cupsd_pid=$!
    for _ in $(seq 100); do
        lpstat -r 2>/dev/null | grep -q 'is running' && break
        kill -0 "$cupsd_pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
        cat "$TMPDIR/cupsd.log" >&2 || true
        skip "the print server could not be started"
    fi
fi

lpadmin -p "$queue" -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -E 2>/dev/null
lpoptions -d "$queue" >/dev/null
ls -1 "$outbox" 2>/dev/null | sort >"$before" || true

file="$TMPDIR/print me.txt"
printf 'alpha bravo charlie\r\ndelta echo\r\nfoxtrot\r\n' >"$file"
"$program" "$file" &
pid=$!
window=$(find_window "Fernmoss - " "no editor window appeared")
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+p

pdf=
for _ in $(seq 300); do
    pdf=$(ls -1 "$outbox" 2>/dev/null | sort | comm -13 "$before" - | grep '\.pdf$' | head -n 1 || true)
    [ -n "$pdf" ] && break
    sleep 0.1
done
if [ -z "$pdf" ]; then
    echo "FAIL: no PDF arrived in $outbox" >&2
    lpstat -W all -o "$queue" >&2 || true
    exit 1
fi
# The job bears the document's name, and the PDF printer names its file
# after the job ("print_me.txt…"; a job without a name gives "…job_N…").
case "$pdf" in
    print_me.txt*) ;;
    *) echo "FAIL: the print job is not named after the document: $pdf" >&2; exit 1 ;;
esac
pdf="$outbox/$pdf"
# The PDF printer writes the file while the job ends; wait for it to settle.
for _ in $(seq 50); do
    text=$(pdftotext -layout "$pdf" - 2>/dev/null | tr -d '\f' | sed 's/^ *//; s/ *$//' | grep -v '^$' || true)
    [ -n "$text" ] && break
    sleep 0.1
done
rm -f "$pdf"

# The PDF printer redraws the job through Ghostscript, which may keep the
# glyphs but lose their letters (Type 3 fonts without a usable text map).
# The lines are always there to count; the words are compared wherever the
# PDF's text can be read.
expected=$'alpha bravo charlie\ndelta echo\nfoxtrot'
lines=$(printf '%s\n' "$text" | grep -c .)
if [ "$lines" -ne 3 ]; then
    echo "FAIL: the printed PDF has $lines lines, not 3:" >&2
    printf '%s\n' "$text" >&2
    exit 1
fi
if printf '%s' "$text" | grep -q '[a-z]' && [ "$text" != "$expected" ]; then
    echo "FAIL: the printed PDF reads:" >&2
    printf '%s\n' "$text" >&2
    exit 1
fi
if ! printf '%s' "$text" | grep -q 'alpha'; then
    echo "NOTE: the PDF's text layer is not readable; only its three lines were checked" >&2
fi

# A queue that turns jobs away: a warning instead of a job.
cupsreject "$queue"
jobs_before=$(lpstat -W all -o "$queue" | wc -l)
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+p
warning=$(find_window "^Fernmoss$" "no warning appeared when printing to a queue that takes no jobs")
jobs_after=$(lpstat -W all -o "$queue" | wc -l)
if [ "$jobs_after" -ne "$jobs_before" ]; then
    echo "FAIL: a queue that takes no jobs was given one" >&2
    lpstat -W all -o "$queue" >&2 || true
    exit 1
fi
xdotool windowfocus --sync "$warning" 2>/dev/null || true
xdotool key --clearmodifiers Return
for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^Fernmoss$" >/dev/null 2>&1 || break
    sleep 0.1
done
if xdotool search --onlyvisible --name "^Fernmoss$" >/dev/null 2>&1; then
    echo "FAIL: the warning did not close" >&2
    exit 1
fi

kill -TERM "$pid"
wait_for_exit "$pid" "the editor did not end"
pid=
echo "PASS: the editor printed its document's three lines through the print queue $queue as \"print me.txt\", and warned when the queue took no jobs"
