#!/bin/sh
# Builds the large-file benchmark, prints its table and draws
# bench/large_files.png. Options go to the benchmark (--runs N, --only TEXT);
# WHOLE=open.jsonl (of a peers_table.sh run) adds our whole-process figures to the plot.
set -e
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DFERNMOSS_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target large_files_bench >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD/bench/large_files_bench" --tsv "$BUILD/large_files.tsv" "$@"
# The system's Python carries Debian's matplotlib when another python3 comes first.
for python in python3 /usr/bin/python3; do
  "$python" -c 'import matplotlib' 2>/dev/null && break
done
"$python" bench/plot.py "$BUILD/large_files.tsv" bench/large_files.png ${WHOLE:+--whole "$WHOLE"}
echo "plot: bench/large_files.png"
