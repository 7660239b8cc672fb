#!/usr/bin/env python3
"""Draws the open time and the peak memory of the prose files against their
size: ours from large_files_bench --tsv, beside the peer editors' figures
(whole process under Xvfb, medians, measured with the peers' scripts on this
kind of machine). With --whole JSONL, also ours measured the same way: the
open.jsonl of a peers_table.sh run.

plot.py FIGURES.tsv OUT.png [--whole open.jsonl]"""
import argparse, csv, json, statistics

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt

# File size MB: (open to idle ms, peak MB), from the peers' report.
PEERS = {
    "FeatherPad 1.3.5": {1: (211, 99), 10: (1158, 172), 50: (4915, 499)},
    "Mousepad 0.5.10": {1: (604, 97), 10: (4208, 129), 50: (21080, 286)},
    "gedit 44.2": {1: (1270, 105), 10: (8983, 138), 50: (47390, 285)},
    "KWrite 22.12": {1: (585, 125), 10: (716, 161), 50: (909, 322)},
    "Geany 1.38": {1: (514, 96), 10: (637, 123), 50: (837, 248)},
}


def ours(path):
    points = {}
    with open(path) as f:
        for row in csv.DictReader(f, delimiter="\t"):
            if row["file"].startswith("prose") and row["file"].endswith(" LF"):
                points[float(row["MB"])] = (float(row["open"]), float(row["peak"]))
    return dict(sorted(points.items()))


def whole_process(path):
    runs = {}
    sizes = {"prose_1mb.txt": 1, "prose_10mb.txt": 10, "prose_50mb.txt": 50}
    with open(path) as f:
        for line in f:
            rec = json.loads(line)
            if rec.get("editor") == "fernmoss" and rec.get("test") == "files" and rec.get("file") in sizes \
                    and rec.get("status") == "ok":
                runs.setdefault(sizes[rec["file"]], []).append((rec["idle_ms"], rec["hwm_mb"]))
    return {size: (statistics.median(r[0] for r in rs), statistics.median(r[1] for r in rs))
            for size, rs in sorted(runs.items())}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tsv")
    ap.add_argument("out")
    ap.add_argument("--whole", help="open.jsonl of a peers_table.sh run")
    args = ap.parse_args()

    series = {name: dict(sorted(points.items())) for name, points in PEERS.items()}
    mine = {"fernmoss (in process: open + first screen)": ours(args.tsv)}
    if args.whole:
        mine["fernmoss (whole process, peers_table.sh)"] = whole_process(args.whole)

    fig, (time_ax, memory_ax) = plt.subplots(1, 2, figsize=(11, 4.5))
    for name, points in list(series.items()) + list(mine.items()):
        style = dict(linewidth=2.5, marker="o") if name.startswith("fernmoss") else dict(linestyle="--", marker=".")
        sizes = list(points)
        time_ax.plot(sizes, [points[s][0] for s in sizes], label=name, **style)
        memory_ax.plot(sizes, [points[s][1] for s in sizes], label=name, **style)
    time_ax.set(xscale="log", yscale="log", xlabel="prose file, MB", ylabel="open to idle, ms", title="Open time")
    memory_ax.set(xscale="log", xlabel="prose file, MB", ylabel="peak memory, MB", title="Peak memory")
    for ax in (time_ax, memory_ax):
        ax.grid(True, which="both", alpha=0.3)
    memory_ax.legend(fontsize=7)
    fig.tight_layout()
    fig.savefig(args.out, dpi=100)


if __name__ == "__main__":
    main()
