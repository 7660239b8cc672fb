#!/usr/bin/python3
"""The editing figures of fernmoss beside its peer editors, and their table.

  peers_table.py open --peers DIR --tools DIR -- BENCH_PY_OPTIONS...
  peers_table.py edits --peers DIR --tools DIR --data DIR --out FILE --editor NAME=CMD ... [--runs N] [--clip-file NAME]
  peers_table.py floors --file FILE --floors-bin PATH [--runs N]
  peers_table.py table --raw FILE [--raw FILE ...] --floors FILE --editors NAME,NAME,... [--sizes 50,200,1024]

`open` runs the peers' bench.py with the given options, its xprobe taken from --tools, where
xprobe and xlat are built from the peers' sources (their folder stays read-only).
`edits` times, for each editor, in rounds that rotate the editors' order:
  key   mid_50mb.txt opened and idle; the caret put on the marker qmidmarkq with the editor's
        Find, then one step right; once idle, the first key (xlat single, one key) and 20 keys after it.
  find  prose_50mb.txt opened and idle; Find for the marker at 99 % from the start of the text,
        the caret back to the start with ctrl+Home; the editor's Find Next key timed with xlat
        to its last repaint; ctrl+c afterwards must give the marker.
  clip  the clip file opened and idle; ctrl+a, ctrl+c, ctrl+v sent at once; time until the
        editor's CPU is idle again, and its peak memory.
It reuses bench.py of the peers' folder (--peers) and their xprobe and xlat (--tools): the same fresh HOME per
run, the same window and idle probes, the same Find procedure and its check.
--max-mb NAME=MB: the editor refuses larger files; its runs on them are left out.
`floors` times reading FILE from the page cache (cat to /dev/null, after one read to warm the cache)
and runs peers_floors on it (decoding, fresh memory); one line of key=value.
`table` prints the markdown table of medians, the ratio of fernmoss to the best peer for each
figure and the floors of the machine. All times in ms, memory in MB.
"""
import argparse, json, os, statistics, subprocess, sys, time
from collections import defaultdict

MID_MARKER = "qmidmarkq"
# The key each editor's Find Next is bound to in its default settings.
FIND_NEXT = {"geany": "ctrl+g"}
TYPED_KEY = "x"        # starts no word of the prose, so no completion popup opens
LATER_KEYS = 20
QUIET_MS = 150         # no damage for this long after a key: its repaint is over
GAP_MS = 100


def log(*a):
    print(time.strftime("%H:%M:%S"), *a, file=sys.stderr, flush=True)


def remove_swap_file(path):
    """KWrite keeps unsaved edits in a swap file beside the file, and offers to recover them on the
    next open: one left by a killed run would change the next one."""
    swap = os.path.join(os.path.dirname(path), "." + os.path.basename(path) + ".kate-swp")
    if os.path.exists(swap):
        os.remove(swap)


def launch(bench, args, name, cmd, path, homes):
    """Starts the editor on path as bench.run_once does; returns (popen, extra pids, xprobe fields, status)."""
    env, home, extra = bench.make_env(args, name, homes)
    argv = [a.replace("{file}", path) for a in bench.shlex.split(cmd)]
    if "{file}" not in cmd:
        argv.append(path)
    logf = open(os.path.join(home, "editor.log"), "w")
    t0 = time.monotonic()
    p = subprocess.Popen(argv, env=env, stdout=logf, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                         start_new_session=True)
    pr = subprocess.run([bench.XPROBE, "wait", str(p.pid), repr(t0), os.path.basename(path), str(args.timeout_ms),
                         str(args.idle_ms)], env={"DISPLAY": args.display}, capture_output=True, text=True)
    status = {0: "ok", 2: "timeout", 3: "died"}.get(pr.returncode, f"rc{pr.returncode}")
    return p, extra, bench.parse_kv(pr.stdout), status


def xlat(args, mode, win, pid, *rest):
    """Runs xlat; returns the key=value fields of its SUMMARY line (none if no repaint came)."""
    r = subprocess.run([args.xlat, mode, win, str(pid), *map(str, rest)], env={"DISPLAY": args.display},
                       capture_output=True, text=True)
    summary = [l for l in r.stdout.splitlines() if l.startswith("SUMMARY")]
    return dict(t.split("=", 1) for t in summary[-1].split()[1:] if "=" in t) if summary else {}


def clipboard(bench, args):
    return subprocess.run([bench.XPROBE, "getsel", "CLIPBOARD"], env={"DISPLAY": args.display},
                          capture_output=True, text=True).stdout.strip()


def keys(bench, args, *names):
    for k in names:
        bench.xdo(args, "key", "--clearmodifiers", k)
        time.sleep(0.2)


def find_marker(bench, args, name, pid, win, marker, rec):
    """Selects marker with the editor's own Find (bench.do_search); True if ctrl+c then gave it."""
    bench.MARKER = marker
    bench.do_search(args, name, pid, win, rec)
    return rec.get("search_ok", False)


def test_key(bench, args, name, pid, win, rec):
    if not find_marker(bench, args, name, pid, win, MID_MARKER, rec):
        rec["error"] = "caret not put on the marker"
        return
    keys(bench, args, "Right")
    bench.idle_wait(args, pid, 20000)
    first = xlat(args, "single", win, pid, TYPED_KEY, 1, GAP_MS, QUIET_MS)
    later = xlat(args, "single", win, pid, TYPED_KEY, LATER_KEYS, GAP_MS, QUIET_MS)
    if "last_median_ms" not in first or "last_median_ms" not in later:
        rec["error"] = "no repaint after a key"
        return
    # The keys must have gone into the text: the line up to the caret ends with them.
    keys(bench, args, "shift+Home", "ctrl+c")
    if not clipboard(bench, args).endswith(TYPED_KEY * (1 + LATER_KEYS)):
        rec["error"] = "the keys did not reach the text"
        return
    rec["first_key_ms"] = float(first["last_median_ms"])
    rec["first_key_damage_ms"] = float(first["first_median_ms"])
    rec["later_key_ms"] = float(later["last_median_ms"])
    rec["later_key_max_ms"] = float(later["last_max"])


def test_find(bench, args, name, pid, win, rec):
    if not find_marker(bench, args, name, pid, win, bench.FIND_MARKER, rec):
        rec["error"] = "Find did not select the marker"
        return
    # Put something else on the clipboard, so the check after Find Next cannot pass on the old copy.
    keys(bench, args, "ctrl+Home", "shift+End", "ctrl+c", "ctrl+Home")
    bench.idle_wait(args, pid, 20000)
    key = FIND_NEXT.get(name, "F3")
    rec["find_next_key"] = key
    res = xlat_key(bench, args, win, pid, key)
    if "last_median_ms" not in res:
        rec["error"] = "no repaint after Find Next"
        return
    rec["find_next_ms"] = float(res["last_median_ms"])
    bench.idle_wait(args, pid, 20000)
    keys(bench, args, "ctrl+c")
    time.sleep(0.3)
    sel = clipboard(bench, args)
    rec["find_next_ok"] = sel == bench.FIND_MARKER
    if not rec["find_next_ok"]:
        rec["find_next_sel"] = sel[:60]


def xlat_key(bench, args, win, pid, chord):
    """Times one key with xlat; the modifiers of a chord (ctrl+g) are held down around it with xdotool."""
    *mods, key = chord.split("+")
    if mods:
        bench.xdo(args, "keydown", *mods)
    try:
        return xlat(args, "single", win, pid, key, 1, 0, QUIET_MS)
    finally:
        if mods:
            bench.xdo(args, "keyup", *mods)


def test_clip(bench, args, name, pid, win, rec):
    bench.xdo(args, "windowfocus", "--sync", win)
    bench.xdo(args, "mousemove", "--window", win, "200", "200")
    time.sleep(0.2)
    bench.idle_wait(args, pid, 20000)
    t0 = time.monotonic()
    bench.xdo(args, "key", "--clearmodifiers", "ctrl+a", "ctrl+c", "ctrl+v")
    d, rc = bench.idle_wait(args, pid, args.timeout_ms)
    if rc != 0:
        rec["error"] = "timeout" if rc == 2 else "died"
        if "hwm_kb" in d:
            rec["clip_hwm_mb"] = round(int(d["hwm_kb"]) / 1024, 1)
        return
    rec["clip_ms"] = round((float(d["idle_t"]) - t0) * 1000, 1)
    rec["clip_hwm_mb"] = round(int(d["hwm_kb"]) / 1024, 1)


TESTS = {"key": ("mid_50mb.txt", test_key), "find": ("prose_50mb.txt", test_find), "clip": (None, test_clip)}


def import_bench(args):
    sys.path.insert(0, args.peers)
    import bench
    bench.XPROBE = os.path.join(args.tools, "xprobe")
    return bench


def open_files(args):
    bench = import_bench(args)
    rest = args.bench_args[1:] if args.bench_args[:1] == ["--"] else args.bench_args
    sys.argv = [os.path.join(args.peers, "bench.py")] + rest
    bench.main()


def edits(args):
    bench = import_bench(args)
    bench.FIND_MARKER = bench.MARKER
    args.xlat = os.path.join(args.tools, "xlat")
    args.find = dict(e.split("=", 1) for e in args.find)
    args.after_find = dict(e.split("=", 1) for e in args.after_find)
    args.seed_cache, args.shots = False, None
    eds = [tuple(e.split("=", 1)) for e in args.editor]
    homes = bench.tempfile.mkdtemp(prefix="homes.", dir=os.path.dirname(os.path.abspath(args.out)))
    out = open(args.out, "a")
    for rnd in range(args.runs):
        order = eds[rnd % len(eds):] + eds[:rnd % len(eds)]
        for test in args.tests.split(","):
            file, run = TESTS[test]
            path = os.path.join(args.data, file or args.clip_file)
            for name, cmd in order:
                if os.path.getsize(path) > args.max_mb.get(name, float("inf")) * 2**20:
                    continue
                rec = {"editor": name, "test": test, "file": os.path.basename(path), "round": rnd}
                remove_swap_file(path)
                p, extra, d, rec["status"] = launch(bench, args, name, cmd, path, homes)
                if rec["status"] == "ok":
                    rec["idle_ms_open"] = round((float(d["idle_t"]) - float(d["map_t"])) * 1000, 1)
                    try:
                        run(bench, args, name, p.pid, d["win"], rec)
                    except Exception as e:  # keep the other editors' figures
                        rec["error"] = f"{type(e).__name__}: {e}"
                bench.kill_pids([p.pid] + extra, p)
                remove_swap_file(path)
                log(json.dumps(rec))
                out.write(json.dumps(rec) + "\n")
                out.flush()
    bench.shutil.rmtree(homes, ignore_errors=True)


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
    for s in args.sizes.split(","):
        f = sizes[s]
        figures.append((f"open {names[f]}: ms to idle", "files", f, "idle_ms", None))
        figures.append((f"open {names[f]}: peak MB", "files", f, "hwm_mb", None))
    figures += [("first key in 50 MB, at 50 %: ms", "key", "mid_50mb.txt", "first_key_ms", None),
                ("later keys there (median of 20): ms", "key", "mid_50mb.txt", "later_key_ms", None),
                ("Find Next to 99 % of 50 MB: ms", "find", "prose_50mb.txt", "find_next_ms", "find_next_ok")]
    clip = sizes[str(max(int(s) for s in args.sizes.split(",") if int(s) <= 200))]
    figures += [(f"select all, copy, paste {names[clip]}: ms to idle", "clip", clip, "clip_ms", None),
                (f"select all, copy, paste {names[clip]}: peak MB", "clip", clip, "clip_hwm_mb", None)]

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
        text = f"{m:.0f}" if m >= 10 else f"{m:.1f}"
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
    print(f"\nMedians of {runs} run{'s' if runs > 1 else ''}, each editor started anew with a fresh HOME under Xvfb; lower is better. "
          "Open: from the start of the process until its CPU is idle, peak resident memory then. "
          "Keys and Find Next: from the key sent until the last repaint of the window it causes. "
          f"Find Next is the editor's own key ({', '.join(next_keys)}). "
          "Select all, copy, paste: from the keys sent until the editor's CPU is idle again.")
    fl = dict(t.split("=", 1) for t in open(args.floors).read().split())
    mb = int(fl["bytes"]) / 2**20
    print(f"\nFloors of this machine for the largest file ({mb:.0f} MB): read from the page cache (cat) "
          f"{float(fl['read_ms']):.0f} ms; UTF-8 decoded to UTF-16 in warm memory {float(fl['decode_ms']):.0f} ms; "
          f"as many fresh pages touched {float(fl['fresh_ms']):.0f} ms ({float(fl['fresh_huge_ms']):.0f} ms in huge pages). "
          "bench/run.sh prints fernmoss's own open figures beside their read and decode floors.")
    notes = sorted({f"{r['editor']}: {r['test']} {r['file']} round {r['round']}: {r.get('error') or r.get('status')}"
                    for r in rows if r.get("error") or r.get("status") not in (None, "ok")})
    if notes:
        print("\nRuns that gave no figure:\n" + "\n".join("- " + n for n in notes))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="cmd", required=True)
    o = sub.add_parser("open")
    o.add_argument("--peers", required=True)
    o.add_argument("--tools", required=True)
    o.add_argument("bench_args", nargs=argparse.REMAINDER)
    e = sub.add_parser("edits")
    e.add_argument("--peers", required=True)
    e.add_argument("--tools", required=True)
    e.add_argument("--data", required=True)
    e.add_argument("--out", required=True)
    e.add_argument("--editor", action="append", required=True, help="NAME=COMMAND, {file} for the path")
    e.add_argument("--find", action="append", default=[], help="NAME=KEYS that open the Find UI (bench.py's default)")
    e.add_argument("--after-find", action="append", default=[], help="NAME=KEYS that close it (default Escape)")
    e.add_argument("--dbus", action="append", default=[], help="NAME of an editor given a private session bus")
    e.add_argument("--display", default=":88")
    e.add_argument("--tests", default="key,find,clip")
    e.add_argument("--clip-file", default="prose_200mb.txt")
    e.add_argument("--runs", type=int, default=3)
    e.add_argument("--timeout-ms", type=int, default=120000)
    e.add_argument("--idle-ms", type=int, default=500)
    e.add_argument("--max-mb", action="append", default=[], help="NAME=MB: the editor opens no larger file")
    f = sub.add_parser("floors")
    f.add_argument("--file", required=True)
    f.add_argument("--floors-bin", required=True)
    f.add_argument("--runs", type=int, default=3)
    t = sub.add_parser("table")
    t.add_argument("--raw", action="append", required=True)
    t.add_argument("--floors", required=True)
    t.add_argument("--editors", required=True, help="ours first, then the peers")
    t.add_argument("--sizes", default="50,200,1024")
    t.add_argument("--max-mb", action="append", default=[], help="NAME=MB: the editor opens no larger file")
    args = ap.parse_args()
    if hasattr(args, "max_mb"):
        args.max_mb = {k: float(v) for k, v in (m.split("=", 1) for m in args.max_mb)}
    {"open": open_files, "edits": edits, "floors": floors, "table": table}[args.cmd](args)


if __name__ == "__main__":
    main()
