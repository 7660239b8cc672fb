"""Starting an editor under Xvfb for peers_table.py, timing it with the probes built from bench/, and ending it.

Every run starts the editor with a fresh HOME and XDG_RUNTIME_DIR and nothing else of ours in its
environment (DISPLAY, PATH, LANG=C.UTF-8, USER), no session bus, and ends it and all its descendants
with SIGKILL. Times are CLOCK_MONOTONIC seconds, taken just before the editor is started.
`args` carries display, timeout_ms, idle_ms (CPU time unchanged this long: idle) and probes (the
folder of window_probe and key_probe).
"""
import os, shlex, signal, subprocess, sys, tempfile, time


def log(*a):
    print(time.strftime("%H:%M:%S"), *a, file=sys.stderr, flush=True)


def parse_kv(text):
    """The key=value fields of a probe's output; title= runs to the end of its line."""
    fields = {}
    for line in text.splitlines():
        line, _, title = line.partition(" title=")
        fields.update(tok.split("=", 1) for tok in line.split() if "=" in tok)
        if title or line.startswith("map_t="):
            fields["title"] = title
    return fields


def probe(args, name, *argv):
    return subprocess.run([os.path.join(args.probes, name), *map(str, argv)], env={"DISPLAY": args.display},
                          capture_output=True, text=True)


def xdo(args, *argv):
    return subprocess.run(["xdotool", *argv], env={"DISPLAY": args.display}, capture_output=True, text=True)


def keys(args, *names):
    for k in names:
        xdo(args, "key", "--clearmodifiers", k)
        time.sleep(0.2)


def clipboard(args):
    return probe(args, "window_probe", "clipboard").stdout.strip()


def idle_wait(args, pid, timeout_ms):
    """Waits until the editor's CPU is idle; returns the probe's fields and its exit status."""
    r = probe(args, "window_probe", "idle", pid, repr(time.monotonic()), timeout_ms, args.idle_ms)
    return parse_kv(r.stdout), r.returncode


STATUS = {0: "ok", 2: "timeout", 3: "died"}


def launch(args, cmd, path, homes):
    """Starts cmd ({file} replaced by path, else path appended; with no path, no file at all) with a
    fresh HOME under homes and waits for its window and then its idle; returns (popen, t0, the probe's
    fields, status)."""
    home = tempfile.mkdtemp(dir=homes)
    run = os.path.join(home, "run")
    os.mkdir(run, 0o700)
    user = os.environ.get("USER", "root")
    env = {"DISPLAY": args.display, "HOME": home, "XDG_RUNTIME_DIR": run, "PATH": "/usr/local/bin:/usr/bin:/bin",
           "LANG": "C.UTF-8", "USER": user, "LOGNAME": user}
    argv = [a for a in shlex.split(cmd) if a != "{file}" or path]
    argv = [a.replace("{file}", path) for a in argv] if path else argv
    if path and "{file}" not in cmd:
        argv.append(path)
    with open(os.path.join(home, "editor.log"), "w") as editor_log:
        t0 = time.monotonic()
        p = subprocess.Popen(argv, env=env, stdout=editor_log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                             start_new_session=True)
    # The title must name the file: an editor may map a splash or an empty window first.
    title = os.path.basename(path) if path else "-"
    r = probe(args, "window_probe", "wait", p.pid, repr(t0), title, args.timeout_ms, args.idle_ms)
    return p, t0, parse_kv(r.stdout), STATUS.get(r.returncode, f"rc{r.returncode}")


def descendants(pid):
    children = {}
    for d in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{d}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(ppid, []).append(int(d))
    found, todo = [], [pid]
    while todo:
        for c in children.get(todo.pop(), []):
            found.append(c)
            todo.append(c)
    return found


def end(p):
    """SIGKILL to the editor and everything it started (a helper daemon would skew the next run)."""
    for pid in [p.pid] + descendants(p.pid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    p.wait()


def select_with_find(args, pid, win, word):
    """Selects word with the editor's own Find (ctrl+f in all of them), closes the Find UI with Escape and copies the selection;
    True if the clipboard then holds the word."""
    # No window manager: the editor gets the keyboard focus and the pointer explicitly.
    xdo(args, "windowfocus", "--sync", win)
    xdo(args, "mousemove", "--window", win, "200", "200")
    time.sleep(0.2)
    before = set(xdo(args, "search", "--onlyvisible", "--pid", str(pid), "").stdout.split())
    xdo(args, "key", "--clearmodifiers", "ctrl+f")
    idle_wait(args, pid, 20000)
    # A Find dialog of its own is a new top-level window, which nothing focuses either.
    dialogs = set(xdo(args, "search", "--onlyvisible", "--pid", str(pid), "").stdout.split()) - before
    if dialogs:
        xdo(args, "windowfocus", "--sync", sorted(dialogs)[-1])
    time.sleep(0.2)
    xdo(args, "type", "--delay", "1", word)
    xdo(args, "key", "Return")
    if idle_wait(args, pid, args.timeout_ms)[1] != 0:
        return False
    keys(args, "Escape")
    xdo(args, "windowfocus", "--sync", win)
    time.sleep(0.2)
    keys(args, "ctrl+c")
    time.sleep(0.3)
    return clipboard(args) == word
