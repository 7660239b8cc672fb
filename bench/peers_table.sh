#!/bin/bash
# fernmoss beside Geany, KWrite and FeatherPad in one run under Xvfb, printed as
# a markdown table for the README: opening files of 50 MB, 200 MB and 1 GB, the
# first and later keys in 50 MB, Find Next to 99 % of 50 MB, Select All + Copy +
# Paste of 200 MB, the ratio of fernmoss to the best peer, and the floors of the
# machine (reading, decoding, fresh memory) for the largest file.
#
# Debian packages (installed when missing and run as root):
#   geany kwrite featherpad xvfb xdotool gcc g++ pkg-config
#   libx11-dev libxdamage-dev libxtst-dev qt6-base-dev python3
#
# Usage: bench/peers_table.sh [options] FERNMOSS_BINARY
#   --runs N         runs of each figure, medians printed (default 3)
#   --sizes LIST     file sizes opened, in MB, from 50,200,1024 (default all three);
#                    Select All + Copy + Paste uses 200 MB when listed, else 50 MB
#   --data DIR       generated files (default /work/peerdata; made when missing)
#   --out DIR        raw figures, logs and table.md (default DATA/results-DATE)
#   --peers DIR      the peers' tools: bench.py, xprobe.c, xlat.c, gen_*.py
#                    (default /work/shared/peers; only read, the probes are built in OUT/tools)
#   --display :N     the Xvfb display started for the run (default :88)
#   --timeout-ms MS  longest wait for one open or one paste (default 120000)
#
# The peers' own tools do the timing; see their README for the method. Every
# run starts the editor with a fresh HOME and no session bus, and ends it with
# SIGKILL. FeatherPad opens no file over 100 MiB, so it sits out the 200 MB
# and 1 GB figures.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
runs=3 sizes=50,200,1024 data=/work/peerdata out= peers=/work/shared/peers display=:88 timeout_ms=120000
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --data) data=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --peers) peers=$2; shift 2 ;;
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

packages="geany kwrite featherpad xvfb xdotool gcc g++ pkg-config libx11-dev libxdamage-dev libxtst-dev qt6-base-dev python3"
missing=$(for p in $packages; do dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "ok installed" || echo "$p"; done)
if [ -n "$missing" ]; then
  [ "$(id -u)" = 0 ] || { echo "missing packages (run as root to install):" $missing >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi

# The probes are built from the peers' sources into the run's folder, which keeps theirs untouched.
tools=$out/tools
mkdir -p "$tools"
gcc -O2 -o "$tools/xprobe" "$peers/xprobe.c" -lX11
gcc -O2 -o "$tools/xlat" "$peers/xlat.c" -lX11 -lXdamage -lXtst
g++ -O2 -std=c++17 -fPIC -o "$tools/peers_floors" "$here/peers_floors.cpp" $(pkg-config --cflags --libs Qt6Core)
export PYTHONDONTWRITEBYTECODE=1

# Data: the peers' generators make the 50 and 200 MB files; 1 GB is five 200 MB files end to end.
has() { case ",$sizes," in *",$1,"*) return 0 ;; esac; return 1; }
need_generating() {
  [ ! -f "$data/mid_50mb.txt" ] || [ ! -f "$data/prose_50mb.txt" ] && return 0
  { has 200 || has 1024; } && [ ! -f "$data/prose_200mb.txt" ]
}
if need_generating; then
  echo "generating files in $data" >&2
  (cd "$peers" && nice "$python" gen_data.py "$data" && nice "$python" gen_more.py "$data")
fi
if has 1024 && [ ! -f "$data/prose_1gb.txt" ]; then
  for _ in 1 2 3 4 5; do cat "$data/prose_200mb.txt"; done > "$data/prose_1gb.txt.part"
  mv "$data/prose_1gb.txt.part" "$data/prose_1gb.txt"
fi
# Swap files KWrite leaves beside a file it was killed with would make it offer a recovery.
rm -f "$data"/.*.kate-swp
clip=prose_50mb.txt; has 200 && clip=prose_200mb.txt
largest=prose_50mb.txt; has 200 && largest=prose_200mb.txt; has 1024 && largest=prose_1gb.txt

xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; true; }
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
# bench.py makes each run's fresh HOME under $TMPDIR: the run's folder, emptied once the opens are done.
bench=(env TMPDIR="$out/homes" "$python" "$here/peers_table.py" open --peers "$peers" --tools "$tools" -- --display "$display" --data "$data" --timeout-ms "$timeout_ms" --out "$out/open.jsonl")

mkdir -p "$out/homes"
echo "raw figures and logs: $out" >&2
trap 'echo "a step failed: see $out/log.txt" >&2' ERR
if has 50; then
  mapfile -d '' eds < <(editor_args "$mine" "${peers_small[@]}")
  "${bench[@]}" "${eds[@]}" --tests files --files prose_50mb.txt --runs "$runs" 2>>"$out/log.txt"
fi
big=$( (has 200 && echo prose_200mb.txt; has 1024 && echo prose_1gb.txt) | paste -sd,)
if [ -n "$big" ]; then
  mapfile -d '' eds < <(editor_args "$mine" "${peers_large[@]}")
  "${bench[@]}" "${eds[@]}" --tests files --files "$big" --runs "$runs" 2>>"$out/log.txt"
fi
rm -rf "$out/homes"
mapfile -d '' eds < <(editor_args "$mine" "${peers_small[@]}")
"$python" "$here/peers_table.py" edits --peers "$peers" --tools "$tools" --data "$data" --out "$out/edits.jsonl" --display "$display" \
  --runs "$runs" --timeout-ms "$timeout_ms" --clip-file "$clip" --max-mb featherpad=100 "${eds[@]}" 2>>"$out/log.txt"
"$python" "$here/peers_table.py" floors --file "$data/$largest" --runs "$runs" --floors-bin "$tools/peers_floors" > "$out/floors.txt"
"$python" "$here/peers_table.py" table --raw "$out/open.jsonl" --raw "$out/edits.jsonl" --floors "$out/floors.txt" \
  --editors fernmoss,geany,kwrite,featherpad --sizes "$sizes" --max-mb featherpad=100 | tee "$out/table.md"
