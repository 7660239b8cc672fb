/* When an editor started by peers_table.py shows its window and when it has
 * finished working, seen from outside the process under an X server with no
 * window manager.
 *
 *   window_probe wait PID T0 TITLE|- TIMEOUT_MS IDLE_MS
 *   window_probe idle PID T0 TIMEOUT_MS IDLE_MS
 *   window_probe clipboard
 *
 * wait: waits for a viewable top-level window whose _NET_WM_PID is PID and
 * whose title holds TITLE (any title with "-"), then prints
 *   map_t=SECONDS win=0xID rss_kb=KB title=TITLE
 * and, when IDLE_MS > 0, goes on as idle. The window is looked for on every
 * map and property change of the root's children and, because a toolkit may
 * set _NET_WM_PID after mapping without our having selected its events yet,
 * by a full scan every 10 ms as well.
 * idle: waits until the process's CPU time (utime + stime in /proc/PID/stat)
 * has not grown for IDLE_MS and prints
 *   idle_t=SECONDS cpu_ticks=TICKS hwm_kb=KB rss_kb=KB
 * where idle_t is when it last grew: the end of the work, not of the wait.
 * Times are CLOCK_MONOTONIC seconds, as Python's time.monotonic(); T0 is the
 * launch, from which TIMEOUT_MS counts.
 * clipboard: prints the CLIPBOARD's text, to check what an editor copied.
 * Exit status: 0 done, 1 usage or no display, 2 timed out, 3 the process died.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "probe_process.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

enum { DONE = 0, USAGE = 1, TIMED_OUT = 2, DIED = 3 };

/* A "Vm...:" line of /proc/PID/status in kB, or -1. */
static long status_kb(int pid, const char *key)
{
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return -1;
    long kb = -1;
    size_t len = strlen(key);
    while (fgets(line, sizeof line, f))
        if (!strncmp(line, key, len) && line[len] == ':') {
            kb = atol(line + len + 1);
            break;
        }
    fclose(f);
    return kb;
}

static int wait_idle(int pid, double t0, double timeout_s, double idle_s)
{
    long last = cpu_ticks(pid);
    double changed = now();
    for (;;) {
        double t = now();
        long ticks = cpu_ticks(pid);
        if (ticks < 0) {
            printf("died=1\n");
            return DIED;
        }
        if (ticks != last) {
            last = ticks;
            changed = t;
        }
        if (t - changed >= idle_s) {
            printf("idle_t=%.6f cpu_ticks=%ld hwm_kb=%ld rss_kb=%ld\n", changed, ticks, status_kb(pid, "VmHWM"),
                   status_kb(pid, "VmRSS"));
            return DONE;
        }
        if (t - t0 > timeout_s) {
            printf("idle_timeout=1 cpu_ticks=%ld hwm_kb=%ld\n", ticks, status_kb(pid, "VmHWM"));
            return TIMED_OUT;
        }
        usleep(10000);
    }
}

static Display *dpy;
static Atom net_wm_pid, net_wm_name, utf8_string;

/* Windows that vanish between our finding and our asking are no error here. */
static int ignore_errors(Display *d, XErrorEvent *e)
{
    (void)d;
    (void)e;
    return 0;
}

static unsigned char *property(Window w, Atom name, Atom type, unsigned long *items)
{
    Atom actual;
    int format;
    unsigned long after;
    unsigned char *data = NULL;
    *items = 0;
    if (XGetWindowProperty(dpy, w, name, 0, 4096, False, type, &actual, &format, items, &after, &data) != Success)
        return NULL;
    if (data && *items)
        return data;
    if (data)
        XFree(data);
    return NULL;
}

/* The window's title (UTF-8 name first, the legacy name else), to be freed. */
static char *title_of(Window w)
{
    unsigned long n;
    unsigned char *data = property(w, net_wm_name, utf8_string, &n);
    if (!data)
        data = property(w, XA_WM_NAME, AnyPropertyType, &n);
    if (!data)
        return strdup("");
    char *title = strndup((char *)data, n);
    XFree(data);
    return title;
}

/* The title of w if it is the editor's window we wait for, else NULL. */
static char *matching_title(Window w, long pid, const char *title)
{
    unsigned long n;
    unsigned char *data = property(w, net_wm_pid, XA_CARDINAL, &n);
    if (!data)
        return NULL;
    long owner = (long)*(unsigned long *)data;
    XFree(data);
    XWindowAttributes attrs;
    if (owner != pid || !XGetWindowAttributes(dpy, w, &attrs) || attrs.map_state != IsViewable)
        return NULL;
    char *t = title_of(w);
    if (title && !strstr(t, title)) {
        free(t);
        return NULL;
    }
    return t;
}

/* Looks through the root's children, selecting their events on the way. */
static Window scan(long pid, const char *title, char **found_title)
{
    Window root, parent, *children = NULL, found = 0;
    unsigned int n = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n))
        return 0;
    for (unsigned int i = 0; i < n && !found; i++) {
        XSelectInput(dpy, children[i], PropertyChangeMask | StructureNotifyMask);
        if ((*found_title = matching_title(children[i], pid, title)))
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

static int wait_window(int pid, double t0, const char *title, double timeout_s, double idle_s)
{
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "window_probe: no display\n");
        return USAGE;
    }
    XSetErrorHandler(ignore_errors);
    net_wm_pid = XInternAtom(dpy, "_NET_WM_PID", False);
    net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
    utf8_string = XInternAtom(dpy, "UTF8_STRING", False);
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);

    char *found_title = NULL;
    Window found = scan(pid, title, &found_title);
    double next_scan = now() + 0.01;
    while (!found) {
        while (!found && XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            Window w = 0;
            if (ev.type == CreateNotify && ev.xcreatewindow.parent == DefaultRootWindow(dpy)) {
                w = ev.xcreatewindow.window;
                XSelectInput(dpy, w, PropertyChangeMask | StructureNotifyMask);
            } else if (ev.type == MapNotify) {
                w = ev.xmap.window;
            } else if (ev.type == PropertyNotify) {
                w = ev.xproperty.window;
            }
            if (w && (found_title = matching_title(w, pid, title)))
                found = w;
        }
        if (found)
            break;
        double t = now();
        if (t >= next_scan) {
            if ((found = scan(pid, title, &found_title)))
                break;
            next_scan = t + 0.01;
        }
        if (cpu_ticks(pid) < 0) {
            printf("died=1\n");
            return DIED;
        }
        if (t - t0 > timeout_s) {
            printf("map_timeout=1\n");
            return TIMED_OUT;
        }
        int fd = ConnectionNumber(dpy);
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        struct timeval tv = {0, 5000};
        select(fd + 1, &fds, NULL, NULL, &tv);
    }
    printf("map_t=%.6f win=0x%lx rss_kb=%ld title=%s\n", now(), found, status_kb(pid, "VmRSS"), found_title);
    free(found_title);
    XCloseDisplay(dpy);
    return idle_s > 0 ? wait_idle(pid, t0, timeout_s, idle_s) : DONE;
}

static int print_clipboard(void)
{
    dpy = XOpenDisplay(NULL);
    if (!dpy)
        return USAGE;
    Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    Atom target = XInternAtom(dpy, "UTF8_STRING", False);
    Atom into = XInternAtom(dpy, "WINDOW_PROBE_CLIPBOARD", False);
    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(dpy, clipboard, target, into, w, CurrentTime);
    XFlush(dpy);
    for (double end = now() + 2; now() < end; usleep(5000)) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type != SelectionNotify)
                continue;
            if (ev.xselection.property != None) {
                Atom actual;
                int format;
                unsigned long n, after;
                unsigned char *data = NULL;
                XGetWindowProperty(dpy, w, into, 0, 1 << 20, True, AnyPropertyType, &actual, &format, &n, &after,
                                   &data);
                if (data) {
                    fwrite(data, 1, n, stdout);
                    XFree(data);
                }
            }
            putchar('\n');
            return DONE;
        }
    }
    return TIMED_OUT;
}

int main(int argc, char **argv)
{
    setvbuf(stdout, NULL, _IOLBF, 0);
    if (argc == 2 && !strcmp(argv[1], "clipboard"))
        return print_clipboard();
    if (argc == 7 && !strcmp(argv[1], "wait"))
        return wait_window(atoi(argv[2]), atof(argv[3]), strcmp(argv[4], "-") ? argv[4] : NULL,
                           atof(argv[5]) / 1000, atof(argv[6]) / 1000);
    if (argc == 6 && !strcmp(argv[1], "idle"))
        return wait_idle(atoi(argv[2]), atof(argv[3]), atof(argv[4]) / 1000, atof(argv[5]) / 1000);
    fprintf(stderr, "usage: window_probe wait PID T0 TITLE|- TIMEOUT_MS IDLE_MS\n"
                    "       window_probe idle PID T0 TIMEOUT_MS IDLE_MS\n"
                    "       window_probe clipboard\n");
    return USAGE;
}
