#!/bin/bash
# fernmoss beside Geany, KWrite and FeatherPad in one run under Xvfb, printed as
# a markdown table for the README: an empty start under a window manager (beside
# a minimal Qt window, its floor), opening files of 50 MB, 200 MB and 1 GB, the
# first and later keys in 50 MB, Find Next to 99 % of 50 MB, Select All + Copy +
# Ctrl+End + Paste of 200 MB, the ratio of fernmoss to the best peer, and the floors of the
# machine (reading, decoding, fresh memory) for the largest file.
#
# Debian packages (installed when missing and run as root):
#   geany kwrite featherpad xvfb openbox x11-utils xdotool gcc g++ pkg-config
#   libx11-dev libxdamage-dev libxtst-dev qt6-base-dev python3
#
# Usage: bench/peers_table.sh [options] FERNMOSS_BINARY
#   --runs N         runs of each figure, medians printed (default 3)
#   --sizes LIST     file sizes opened, in MB, from 50,200,1024 (default all three);
#                    Select All + Copy + Paste at the end uses 200 MB when listed, else 50 MB
#   --data DIR       generated files (default build-bench/peerdata of the checkout;
#                    made by bench/peer_data.py when missing)
#   --out DIR        raw figures, logs and table.md (default DATA/results-DATE)
#   --display :N     the Xvfb display started for the run (default :88)
#   --timeout-ms MS  longest wait for one open or one paste (default 120000)
#
# The timing is done by probes built from bench/ into OUT/tools: window_probe.c
# (the window mapped, the CPU idle) and key_probe.c (a key through XTest to its
# last repaint through X DAMAGE); peers_table.py and peer_runs.py tell the
# method. Every run starts the editor with a fresh HOME and no session bus, and
# ends it with SIGKILL. FeatherPad opens no file over 100 MiB, so it sits out
# the 200 MB and 1 GB figures.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
runs=3 sizes=50,200,1024 data=$(dirname "$here")/build-bench/peerdata out= display=:88 timeout_ms=120000
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --data) data=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --display) display=$2; shift 2 ;;
    --timeout-ms) timeout_ms=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -eu/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || { echo "usage: $0 [options] FERNMOSS_BINARY (--help)" >&2; exit 2; }
fernmoss=$(readlink -f "$1")
[ -x "$fernmoss" ] || { echo "not an executable: $1" >&2; exit 2; }
for s in ${sizes//,/ }; do
  case $s in 50|200|1024) ;; *) echo "--sizes takes 50, 200 and 1024" >&2; exit 2 ;; esac
done
out=${out:-$data/results-$(date +%Y%m%d-%H%M%S)}
mkdir -p "$data" "$out"
# How busy the machine was before the run, for the table's notes.
load=$(cut -d' ' -f1-3 /proc/loadavg)

packages="geany kwrite featherpad xvfb openbox x11-utils xdotool gcc g++ pkg-config libx11-dev libxdamage-dev libxtst-dev qt6-base-dev python3"
missing=$(for p in $packages; do dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "ok installed" || echo "$p"; done)
if [ -n "$missing" ]; then
  [ "$(id -u)" = 0 ] || { echo "missing packages (run as root to install):" $missing >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi

tools=$out/tools
mkdir -p "$tools"
gcc -O2 -o "$tools/window_probe" "$here/window_probe.c" -lX11
gcc -O2 -o "$tools/key_probe" "$here/key_probe.c" -lX11 -lXdamage -lXtst
g++ -O2 -std=c++17 -fPIC -o "$tools/peers_floors" "$here/peers_floors.cpp" $(pkg-config --cflags --libs Qt6Core)
g++ -O2 -std=c++17 -fPIC -o "$tools/qt_minimal_editor" "$here/qt_minimal_editor.cpp" $(pkg-config --cflags --libs Qt6Widgets)
export PYTHONDONTWRITEBYTECODE=1

# Data: peer_data.py makes the 50 and 200 MB files it finds missing; 1 GB is five 200 MB files end to end.
has() { case ",$sizes," in *",$1,"*) return 0 ;; esac; return 1; }
gen_sizes=50; { has 200 || has 1024; } && gen_sizes=50,200
nice "$python" "$here/peer_data.py" "$data" --sizes "$gen_sizes"
if has 1024 && [ ! -f "$data/prose_1gb.txt" ]; then
  for _ in 1 2 3 4 5; do cat "$data/prose_200mb.txt"; done > "$data/prose_1gb.txt.part"
  mv "$data/prose_1gb.txt.part" "$data/prose_1gb.txt"
fi
# Swap files KWrite leaves beside a file it was killed with would make it offer a recovery.
rm -f "$data"/.*.kate-swp
clip=prose_50mb.txt; has 200 && clip=prose_200mb.txt
largest=prose_50mb.txt; has 200 && largest=prose_200mb.txt; has 1024 && largest=prose_1gb.txt

xvfb_pid= wm_pid=
cleanup() { for p in $wm_pid $xvfb_pid; do kill "$p" 2>/dev/null; done; true; }
trap cleanup EXIT
if [ -e "/tmp/.X${display#:}-lock" ]; then
  echo "display $display is in use: pick another one with --display" >&2; exit 1
fi
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

mine="fernmoss=$fernmoss {file}"
# geany -i: a new instance of its own, never a file handed to one already running
peers_small=("geany=geany -i {file}" "kwrite=kwrite {file}" "featherpad=featherpad {file}")
peers_large=("geany=geany -i {file}" "kwrite=kwrite {file}")
editor_args() { for e in "$@"; do printf '%s\0%s\0' --editor "$e"; done; }
run=(--probes "$tools" --data "$data" --display "$display" --runs "$runs" --timeout-ms "$timeout_ms" --max-mb featherpad=100)

echo "raw figures and logs: $out" >&2
trap 'echo "a step failed: see $out/log.txt" >&2' ERR
# An empty start is timed as a user sees it, under a window manager, beside the floor of a minimal
# Qt window; the other figures run with none, as they always have.
DISPLAY=$display openbox >"$out/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
mapfile -d '' eds < <(editor_args "$mine" "${peers_small[@]}" "qt=$tools/qt_minimal_editor")
"$python" "$here/peers_table.py" start "${run[@]}" --out "$out/start.jsonl" "${eds[@]}" 2>>"$out/log.txt"
kill "$wm_pid"; wait "$wm_pid" 2>/dev/null || true; wm_pid=
if has 50; then
  mapfile -d '' eds < <(editor_args "$mine" "${peers_small[@]}")
  "$python" "$here/peers_table.py" open "${run[@]}" --out "$out/open.jsonl" "${eds[@]}" --files prose_50mb.txt 2>>"$out/log.txt"
fi
big=$( (has 200 && echo prose_200mb.txt; has 1024 && echo prose_1gb.txt) | paste -sd,)
if [ -n "$big" ]; then
  mapfile -d '' eds < <(editor_args "$mine" "${peers_large[@]}")
  "$python" "$here/peers_table.py" open "${run[@]}" --out "$out/open.jsonl" "${eds[@]}" --files "$big" 2>>"$out/log.txt"
fi
mapfile -d '' eds < <(editor_args "$mine" "${peers_small[@]}")
"$python" "$here/peers_table.py" edits "${run[@]}" --out "$out/edits.jsonl" "${eds[@]}" --clip-file "$clip" 2>>"$out/log.txt"
"$python" "$here/peers_table.py" floors --file "$data/$largest" --runs "$runs" --floors-bin "$tools/peers_floors" > "$out/floors.txt"
"$python" "$here/peers_table.py" table --raw "$out/start.jsonl" --raw "$out/open.jsonl" --raw "$out/edits.jsonl" --floors "$out/floors.txt" --load "$load" \
  --editors fernmoss,geany,kwrite,featherpad --sizes "$sizes" --max-mb featherpad=100 | tee "$out/table.md"
