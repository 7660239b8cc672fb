/* How long a key takes to reach the screen in an editor's window, whatever
 * its toolkit: the key goes in through XTest and the repaints come back as X
 * DAMAGE events of the window and every window below it.
 *
 *   key_probe WIN PID KEYSYM COUNT GAP_MS QUIET_MS
 *
 * Sends KEYSYM (an X key name: x, F3, Return) COUNT times. For each key it
 * prints the first and the last repaint after the key was sent, the last one
 * being the repaint followed by QUIET_MS without any; then it lets GAP_MS of
 * repaints pass before the next key. The last repaint is the figure to
 * report: a toolkit often repaints something unrelated at once. A last line
 *   SUMMARY n=COUNT first_median_ms=.. last_median_ms=.. last_max=.. cpu_median_ms=..
 * gathers them; cpu is the editor's (PID's) CPU time until the last repaint.
 * Modifiers are held around the call by the caller (xdotool keydown).
 * Exit status: 0 done, 1 usage, 2 a key brought no repaint within 20 s.
 */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include "probe_process.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

static Display *dpy;
static int damage_event;

/* Child windows come and go while an editor works: errors about them are expected. */
static int ignore_errors(Display *d, XErrorEvent *e)
{
    (void)d;
    (void)e;
    return 0;
}

/* Raw rectangles report every drawing, not only the first since the last
 * acknowledgement, so a repaint that follows an earlier one is still seen. */
static void watch_damage(Window w)
{
    XDamageCreate(dpy, w, XDamageReportRawRectangles);
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n))
        return;
    for (unsigned int i = 0; i < n; i++)
        watch_damage(children[i]);
    if (children)
        XFree(children);
}

/* The time of the next repaint, or 0 if none comes before deadline. */
static double next_damage(double deadline)
{
    int fd = ConnectionNumber(dpy);
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == damage_event + XDamageNotify)
                return now();
        }
        double left = deadline - now();
        if (left <= 0)
            return 0;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        struct timeval tv = {(long)left, (long)((left - (long)left) * 1e6)};
        select(fd + 1, &fds, NULL, NULL, &tv);
    }
}

static void drop_pending(void)
{
    XSync(dpy, False);
    while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
    }
}

static int by_value(const void *a, const void *b)
{
    double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

int main(int argc, char **argv)
{
    if (argc != 7) {
        fprintf(stderr, "usage: key_probe WIN PID KEYSYM COUNT GAP_MS QUIET_MS\n");
        return 1;
    }
    Window win = strtoul(argv[1], NULL, 0);
    int pid = atoi(argv[2]), count = atoi(argv[4]);
    double gap = atof(argv[5]) / 1000, quiet = atof(argv[6]) / 1000;
    dpy = XOpenDisplay(NULL);
    int damage_error, xtest_event, xtest_error, major, minor;
    if (!dpy || count < 1 || !XDamageQueryExtension(dpy, &damage_event, &damage_error)
        || !XTestQueryExtension(dpy, &xtest_event, &xtest_error, &major, &minor)) {
        fprintf(stderr, "key_probe: needs a display with DAMAGE and XTEST, and COUNT >= 1\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    KeySym sym = XStringToKeysym(argv[3]);
    KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
    if (!code) {
        fprintf(stderr, "key_probe: no key for %s\n", argv[3]);
        return 1;
    }
    setvbuf(stdout, NULL, _IOLBF, 0);
    watch_damage(win);
    /* Creating the damage objects reports the windows' whole area once: let that pass. */
    drop_pending();
    next_damage(now() + 0.2);
    drop_pending();

    double *first = calloc(count, sizeof *first), *last = calloc(count, sizeof *last), *cpu = calloc(count, sizeof *cpu);
    for (int i = 0; i < count; i++) {
        drop_pending();
        long ticks = cpu_ticks(pid);
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        XSync(dpy, False);
        double sent = now();
        double t = next_damage(sent + 20);
        if (!t) {
            printf("key %d: no repaint in 20 s\nSUMMARY n=%d nodamage=1\n", i, i);
            return 2;
        }
        double seen_first = t, seen_last = t;
        while ((t = next_damage(seen_last + quiet)))
            seen_last = t;
        first[i] = (seen_first - sent) * 1000;
        last[i] = (seen_last - sent) * 1000;
        cpu[i] = (cpu_ticks(pid) - ticks) * 1000.0 / sysconf(_SC_CLK_TCK);
        printf("key %d first_ms=%.1f last_ms=%.1f cpu_ms=%.0f\n", i, first[i], last[i], cpu[i]);
        for (double until = now() + gap; next_damage(until);)
            ;
    }
    qsort(first, count, sizeof *first, by_value);
    qsort(last, count, sizeof *last, by_value);
    qsort(cpu, count, sizeof *cpu, by_value);
    printf("SUMMARY n=%d first_median_ms=%.1f first_min=%.1f first_max=%.1f last_median_ms=%.1f last_max=%.1f "
           "cpu_median_ms=%.0f\n",
           count, first[count / 2], first[0], first[count - 1], last[count / 2], last[count - 1], cpu[count / 2]);
    return 0;
}
