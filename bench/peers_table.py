#!/usr/bin/python3
"""The editing figures of fernmoss beside its peer editors, and their table.

  peers_table.py open --probes DIR --data DIR --files NAME,... --out FILE --editor NAME=CMD ... [--runs N]
  peers_table.py start --probes DIR --data DIR --out FILE --editor NAME=CMD ... [--runs N]
  peers_table.py edits --probes DIR --data DIR --out FILE --editor NAME=CMD ... [--runs N] [--clip-file NAME]
  peers_table.py floors --file FILE --floors-bin PATH [--runs N]
  peers_table.py table --raw FILE [--raw FILE ...] --floors FILE --editors NAME,NAME,... [--sizes 50,200,1024]

--probes names the folder where window_probe and key_probe are built (peers_table.sh builds them
from bench/); each editor run goes as peer_runs.py describes. Both rotate the editors' order each round.
`open`  after one unrecorded start of each editor and one read of the files (page cache warm), each
        file opened in each editor: from the process start until its CPU is idle, and peak memory then.
`start` after one unrecorded start of each editor, each started with no file: from the process start until
        its CPU is idle, and peak memory then. peers_table.sh runs it under a window manager, with a
        minimal Qt 6 window (bench/qt_minimal_editor.cpp) named "qt" among the editors as the floor.
`edits` times, for each editor:
  key   mid_50mb.txt opened and idle; the caret put on the marker MID_MARKER with the editor's
        Find, then one step right; once idle, the first key (key_probe, one key) and 20 keys after it.
  find  prose_50mb.txt opened and idle; Find for the marker at 99 % from the start of the text,
        the caret back to the start with ctrl+Home; the editor's Find Next key timed with key_probe
        to its last repaint; ctrl+c afterwards must give the marker.
  clip  the clip file opened and idle; ctrl+a, ctrl+c, ctrl+End, ctrl+v sent at once (a real
        paste of the whole text at its end, as a user makes one: a paste over the identical
        selection is skipped by some editors as no change); time until the editor's CPU is
        idle again, and its peak memory.
--max-mb NAME=MB: the editor refuses larger files; its runs on them are left out.
`floors` times reading FILE from the page cache (cat to /dev/null, after one read to warm the cache)
and runs peers_floors on it (decoding, fresh memory); one line of key=value.
`table` prints the markdown table of medians, the ratio of fernmoss to the best peer for each
figure and the floors of the machine. All times in ms, memory in MB.
"""
import argparse, json, os, shutil, statistics, subprocess, tempfile, time
from collections import defaultdict

import peer_runs
from peer_data import FIND_MARKER, MID_MARKER

# The key each editor's Find Next is bound to in its default settings.
FIND_NEXT = {"geany": "ctrl+g"}
TYPED_KEY = "x"        # starts no word of the prose, so no completion popup opens
LATER_KEYS = 20
QUIET_MS = 150         # no damage for this long after a key: its repaint is over
GAP_MS = 100


def remove_swap_file(path):
    """KWrite keeps unsaved edits in a swap file beside the file, and offers to recover them on the
    next open: one left by a killed run would change the next one."""
    swap = os.path.join(os.path.dirname(path), "." + os.path.basename(path) + ".kate-swp")
    if os.path.exists(swap):
        os.remove(swap)


def key_probe(args, win, pid, key, count, gap_ms):
    """The key=value fields of key_probe's SUMMARY line (none if no repaint came)."""
    out = peer_runs.probe(args, "key_probe", win, pid, key, count, gap_ms, QUIET_MS).stdout
    summary = [l for l in out.splitlines() if l.startswith("SUMMARY")]
    return peer_runs.parse_kv(summary[-1]) if summary else {}


def timed_chord(args, win, pid, chord):
    """Times one key; the modifiers of a chord (ctrl+g) are held down around it with xdotool."""
    *mods, key = chord.split("+")
    if mods:
        peer_runs.xdo(args, "keydown", *mods)
    try:
        return key_probe(args, win, pid, key, 1, 0)
    finally:
        if mods:
            peer_runs.xdo(args, "keyup", *mods)


def test_key(args, name, pid, win, rec):
    if not peer_runs.select_with_find(args, pid, win, MID_MARKER):
        rec["error"] = "caret not put on the marker"
        return
    peer_runs.keys(args, "Right")
    peer_runs.idle_wait(args, pid, 20000)
    first = key_probe(args, win, pid, TYPED_KEY, 1, GAP_MS)
    later = key_probe(args, win, pid, TYPED_KEY, LATER_KEYS, GAP_MS)
    if "last_median_ms" not in first or "last_median_ms" not in later:
        rec["error"] = "no repaint after a key"
        return
    # The keys must have gone into the text: the line up to the caret ends with them.
    peer_runs.keys(args, "shift+Home", "ctrl+c")
    if not peer_runs.clipboard(args).endswith(TYPED_KEY * (1 + LATER_KEYS)):
        rec["error"] = "the keys did not reach the text"
        return
    rec["first_key_ms"] = float(first["last_median_ms"])
    rec["first_key_damage_ms"] = float(first["first_median_ms"])
    rec["later_key_ms"] = float(later["last_median_ms"])
    rec["later_key_max_ms"] = float(later["last_max"])


def test_find(args, name, pid, win, rec):
    if not peer_runs.select_with_find(args, pid, win, FIND_MARKER):
        rec["error"] = "Find did not select the marker"
        return
    # Put something else on the clipboard, so the check after Find Next cannot pass on the old copy.
    peer_runs.keys(args, "ctrl+Home", "shift+End", "ctrl+c", "ctrl+Home")
    peer_runs.idle_wait(args, pid, 20000)
    key = FIND_NEXT.get(name, "F3")
    rec["find_next_key"] = key
    res = timed_chord(args, win, pid, key)
    if "last_median_ms" not in res:
        rec["error"] = "no repaint after Find Next"
        return
    rec["find_next_ms"] = float(res["last_median_ms"])
    peer_runs.idle_wait(args, pid, 20000)
    peer_runs.keys(args, "ctrl+c")
    time.sleep(0.3)
    sel = peer_runs.clipboard(args)
    rec["find_next_ok"] = sel == FIND_MARKER
    if not rec["find_next_ok"]:
        rec["find_next_sel"] = sel[:60]


def test_clip(args, name, pid, win, rec):
    peer_runs.xdo(args, "windowfocus", "--sync", win)
    peer_runs.xdo(args, "mousemove", "--window", win, "200", "200")
    time.sleep(0.2)
    peer_runs.idle_wait(args, pid, 20000)
    t0 = time.monotonic()
    peer_runs.xdo(args, "key", "--clearmodifiers", "ctrl+a", "ctrl+c", "ctrl+End", "ctrl+v")
    d, rc = peer_runs.idle_wait(args, pid, args.timeout_ms)
    if "hwm_kb" in d:
        rec["clip_hwm_mb"] = round(int(d["hwm_kb"]) / 1024, 1)
    if rc != 0:
        rec["error"] = peer_runs.STATUS.get(rc, f"rc{rc}")
        return
    rec["clip_ms"] = round((float(d["idle_t"]) - t0) * 1000, 1)


def test_open(args, name, pid, win, rec):
    """Nothing more to do once open: the figures are those of the start."""


TESTS = {"key": ("mid_50mb.txt", test_key), "find": ("prose_50mb.txt", test_find), "clip": (None, test_clip)}


def run_one(args, name, cmd, path, homes, test, run, rnd, out):
    """One start of the editor on path, run(...) once it is idle, its record appended to out."""
    rec = {"editor": name, "test": test, "file": os.path.basename(path) if path else "", "round": rnd}
    if path:
        remove_swap_file(path)
    p, t0, d, rec["status"] = peer_runs.launch(args, cmd, path, homes)
    if "idle_t" in d:
        rec["idle_ms"] = round((float(d["idle_t"]) - t0) * 1000, 1)
        rec["idle_ms_open"] = round((float(d["idle_t"]) - float(d["map_t"])) * 1000, 1)
    if "hwm_kb" in d:
        rec["hwm_mb"] = round(int(d["hwm_kb"]) / 1024, 1)
    if rec["status"] == "ok":
        try:
            run(args, name, p.pid, d["win"], rec)
        except Exception as e:  # keep the other editors' figures
            rec["error"] = f"{type(e).__name__}: {e}"
    peer_runs.end(p)
    if path:
        remove_swap_file(path)
    peer_runs.log(json.dumps(rec))
    if out:
        out.write(json.dumps(rec) + "\n")
        out.flush()


def opens(args, name, path):
    """False for a file over the editor's --max-mb, which it refuses; an empty start is for all."""
    return not path or os.path.getsize(path) <= args.max_mb.get(name, float("inf")) * 2**20


def each_round(args, homes, out, test_files):
    """Every test on its file in every editor, for each round, the editors' order rotated."""
    eds = [tuple(e.split("=", 1)) for e in args.editor]
    for rnd in range(args.runs):
        order = eds[rnd % len(eds):] + eds[:rnd % len(eds)]
        for test, path, run in test_files:
            for name, cmd in order:
                if opens(args, name, path):
                    run_one(args, name, cmd, path, homes, test, run, rnd, out)


def with_homes(args, body):
    """Runs body(homes, out) with a folder for the runs' HOMEs beside the output, removed afterwards."""
    homes = tempfile.mkdtemp(prefix="homes.", dir=os.path.dirname(os.path.abspath(args.out)))
    try:
        with open(args.out, "a") as out:
            body(homes, out)
    finally:
        shutil.rmtree(homes, ignore_errors=True)


def open_files(args):
    paths = [os.path.join(args.data, f) for f in args.files.split(",")]

    def body(homes, out):
        for path in paths:  # the page cache warm, as it is for a file just saved or opened before
            with open(path, "rb") as f:
                while f.read(1 << 20):
                    pass
        # A first start of each editor fills the system's caches of its libraries, fonts and icons.
        smallest = min(paths, key=os.path.getsize)
        for name, cmd in (e.split("=", 1) for e in args.editor):
            if opens(args, name, smallest):
                run_one(args, name, cmd, smallest, homes, "warmup", test_open, -1, None)
        each_round(args, homes, out, [("files", p, test_open) for p in paths])
    with_homes(args, body)


def empty_starts(args):
    def body(homes, out):
        # A first start of each fills the system's caches of its libraries, fonts and icons.
        for name, cmd in (e.split("=", 1) for e in args.editor):
            run_one(args, name, cmd, None, homes, "warmup", test_open, -1, None)
        each_round(args, homes, out, [("start", None, test_open)])
    with_homes(args, body)


def edits(args):
    tests = [(t, os.path.join(args.data, TESTS[t][0] or args.clip_file), TESTS[t][1]) for t in args.tests.split(",")]
    with_homes(args, lambda homes, out: each_round(args, homes, out, tests))


def median_of(rows, key):
    values = [r[key] for r in rows if key in r]
    return statistics.median(values) if values else None


def floors(args):
    def cat():
        t = time.monotonic()
        subprocess.run(["cat", args.file], stdout=subprocess.DEVNULL, check=True)
        return (time.monotonic() - t) * 1000
    cat()
    read_ms = statistics.median(cat() for _ in range(args.runs))
    rest = subprocess.run([args.floors_bin, args.file, str(args.runs)], capture_output=True, text=True, check=True)
    print(f"read_ms={read_ms:.1f} {rest.stdout.strip()}")


def table(args):
    rows = [json.loads(l) for f in args.raw for l in open(f) if l.strip()]
    eds = args.editors.split(",")
    mine, peers = eds[0], eds[1:]
    by = defaultdict(list)
    for r in rows:
        by[(r["editor"], r["test"], r["file"])].append(r)
    names = {"prose_50mb.txt": "50 MB", "prose_200mb.txt": "200 MB", "prose_1gb.txt": "1 GB"}
    sizes = {"50": "prose_50mb.txt", "200": "prose_200mb.txt", "1024": "prose_1gb.txt"}
    figures = []  # (label, test, file, key, check)
    if by[(mine, "start", "")]:
        figures += [("empty start, under a window manager: ms to idle", "start", "", "idle_ms", None),
                    ("empty start: peak MB", "start", "", "hwm_mb", None)]
    for s in args.sizes.split(","):
        f = sizes[s]
        figures.append((f"open {names[f]}: ms to idle", "files", f, "idle_ms", None))
        figures.append((f"open {names[f]}: peak MB", "files", f, "hwm_mb", None))
    figures += [("first key in 50 MB, at 50 %: ms", "key", "mid_50mb.txt", "first_key_ms", None),
                ("later keys there (median of 20): ms", "key", "mid_50mb.txt", "later_key_ms", None),
                ("Find Next to 99 % of 50 MB: ms", "find", "prose_50mb.txt", "find_next_ms", "find_next_ok")]
    clip = sizes[str(max(int(s) for s in args.sizes.split(",") if int(s) <= 200))]
    figures += [(f"select all, copy, paste at the end {names[clip]}: ms to idle", "clip", clip, "clip_ms", None),
                (f"select all, copy, paste at the end {names[clip]}: peak MB", "clip", clip, "clip_hwm_mb", None)]

    def cell(e, test, f, key, check):
        rs = by[(e, test, f)]
        if not rs and e in args.max_mb and test != "key" and test != "find":
            return None, f"opens no file over {args.max_mb[e]:g} MiB"
        if not rs:
            return None, "-"
        good = [r for r in rs if r.get("status") == "ok" and key in r and (check is None or r.get(check))]
        bad = len(rs) - len(good)
        if not good:
            why = {r.get("error") or r.get("status") for r in rs}
            return None, "failed: " + ", ".join(sorted(str(w) for w in why))
        m = median_of(good, key)
        shown = lambda v: f"{v:.0f}" if v >= 10 else f"{v:.1f}"
        text = shown(m)
        # The spread of the runs beside their median: one figure alone says
        # nothing of how far the machine moves it.
        if len(good) > 1:
            values = [float(r[key]) for r in good]
            text += f" ({shown(min(values))}–{shown(max(values))})"
        return m, text + (f" ({bad} of {len(rs)} failed)" if bad else "")

    print("| figure | " + " | ".join(eds) + " | best peer | " + mine + " / best |")
    print("|---|" + "---|" * (len(eds) + 2))
    for label, test, f, key, check in figures:
        cells = {e: cell(e, test, f, key, check) for e in eds}
        best = min(((cells[p][0], p) for p in peers if cells[p][0] is not None), default=None)
        ratio = f"{cells[mine][0] / best[0]:.2f}" if best and cells[mine][0] is not None and best[0] > 0 else "-"
        print(f"| {label} | " + " | ".join(cells[e][1] for e in eds) + f" | {best[1] if best else '-'} | {ratio} |")
    runs = 1 + max((r["round"] for r in rows if r["round"] >= 0), default=0)
    next_keys = sorted({f"{r['find_next_key']} in {r['editor']}" for r in rows if "find_next_key" in r})
    load = f" The machine's load average (1, 5, 15 min) before the run: {args.load}." if args.load else ""
    print(f"\nMedians of {runs} run{'s' if runs > 1 else ''} (their range in brackets), each editor started anew with a fresh HOME under Xvfb; lower is better. "
          "Open: from the start of the process until its CPU is idle, peak resident memory then. "
          "Keys and Find Next: from the key sent until the last repaint of the window it causes. "
          f"Find Next is the editor's own key ({', '.join(next_keys)}). "
          "Select all, copy, paste at the end: from the keys sent until the editor's CPU is idle again." + load)
    fl = dict(t.split("=", 1) for t in open(args.floors).read().split())
    mb = int(fl["bytes"]) / 2**20
    print(f"\nFloors of this machine for the largest file ({mb:.0f} MB): read from the page cache (cat) "
          f"{float(fl['read_ms']):.0f} ms; UTF-8 decoded to UTF-16 in warm memory {float(fl['decode_ms']):.0f} ms; "
          f"as many fresh pages touched {float(fl['fresh_ms']):.0f} ms ({float(fl['fresh_huge_ms']):.0f} ms in huge pages). "
          "bench/run.sh prints fernmoss's own open figures beside their read and decode floors.")
    floor_start = [r for r in by[("qt", "start", "")] if r.get("status") == "ok" and "idle_ms" in r]
    if floor_start and by[(mine, "start", "")]:
        qt, ours = median_of(floor_start, "idle_ms"), cell(mine, "start", "", "idle_ms", None)[0]
        ratio = f"; {mine} takes {ours / qt:.2f} × that" if ours else ""
        print(f"\nFloor of an empty start: a minimal Qt 6 window (a QMainWindow holding a QPlainTextEdit, "
              f"bench/qt_minimal_editor.cpp) started the same way in the same run reaches idle in {qt:.0f} ms{ratio}.")
    notes = sorted({f"{r['editor']}: {r['test']} {r['file']} round {r['round']}: {r.get('error') or r.get('status')}"
                    for r in rows if r.get("error") or r.get("status") not in (None, "ok")})
    if notes:
        print("\nRuns that gave no figure:\n" + "\n".join("- " + n for n in notes))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="cmd", required=True)
    o = sub.add_parser("open")
    o.add_argument("--files", required=True, help="NAME,...: the files opened, in --data")
    s = sub.add_parser("start")
    e = sub.add_parser("edits")
    e.add_argument("--tests", default="key,find,clip")
    e.add_argument("--clip-file", default="prose_200mb.txt")
    for p in (o, s, e):
        p.add_argument("--probes", required=True, help="the folder of window_probe and key_probe")
        p.add_argument("--data", required=True)
        p.add_argument("--out", required=True, help="JSONL, one line per run (appended)")
        p.add_argument("--editor", action="append", required=True, help="NAME=COMMAND, {file} for the path")
        p.add_argument("--display", default=":88")
        p.add_argument("--runs", type=int, default=3)
        p.add_argument("--timeout-ms", type=int, default=120000)
        p.add_argument("--idle-ms", type=int, default=500, help="CPU time unchanged this long: idle")
        p.add_argument("--max-mb", action="append", default=[], help="NAME=MB: the editor opens no larger file")
    f = sub.add_parser("floors")
    f.add_argument("--file", required=True)
    f.add_argument("--floors-bin", required=True)
    f.add_argument("--runs", type=int, default=3)
    t = sub.add_parser("table")
    t.add_argument("--raw", action="append", required=True)
    t.add_argument("--floors", required=True)
    t.add_argument("--editors", required=True, help="ours first, then the peers")
    t.add_argument("--sizes", default="50,200,1024")
    t.add_argument("--load", default="", help="the machine's load average before the run, as said in the notes")
    t.add_argument("--max-mb", action="append", default=[], help="NAME=MB: the editor opens no larger file")
    args = ap.parse_args()
    if hasattr(args, "max_mb"):
        args.max_mb = {k: float(v) for k, v in (m.split("=", 1) for m in args.max_mb)}
    {"open": open_files, "start": empty_starts, "edits": edits, "floors": floors, "table": table}[args.cmd](args)


if __name__ == "__main__":
    main()
