#!/usr/bin/python3
"""The program's benchmarks, each figure beside its floor measured in the same
run, every run in a fresh private session (display, bus, HOME):

- start to page loaded: from starting the process to the page's start-up
  read answered (its first "larkspire-desktop: get_status_snapshot -> " log
  line), beside a minimal GTK+WebKitGTK window from start to about:blank
  loaded; the median of --runs runs each, the two kinds taking turns;
- memory: PSS (/proc/PID/smaps_rollup) summed over the process and all its
  descendants (the web processes) after 10 s idle, in the same runs;
- idle CPU: the program's and its web processes' CPU time over --idle-seconds
  while its window has the focus and the page polls, as a share of one core;
- the page bundle (minified and gzip) beside React's own floor: react and
  react-dom rendering one element, built by the page's own vite.

- Detections at the largest findings answer (the test-hooks build, its page
  script detections_page.js, the stand-in's demo snapshot): from a click on
  "Detections" in the real window to the first finding painted, with the
  richest ordinary findings answer that fits a frame (each finding with a
  technique mapping, two steps and one evidence id, the body just under
  1 MiB) beside the same with 10 findings; and the program's CPU over 10 s
  with the area open, beside the same with an empty list;
- the idle CPU of an unchanged snapshot polled once a second (the stand-in
  serving one fixed snapshot, the window focused on Overview);
- motion: the idle CPU of that unchanged snapshot on Overview with the window
  focused, and with it in view while another window has the focus, and of
  Detections open with the largest findings answer, the window focused, each
  beside the same with reduced motion; the difference is what the page's
  endless animations cost. With --baseline-program and
  --baseline-hooks-program (another build, say of the commit before a
  change) the same figures of that build are measured in the same run,
  taking turns with this one.

- Wayland: the idle CPU of that unchanged snapshot on Overview, by process
  (host, web, network), on sway's headless backend (wlroots, software
  rendering) and on GNOME Shell's headless Wayland session (which maximises
  the window to 1280 x 768) with the window focused beside the same on
  Xvfb, and on
  weston's headless backend beside Xvfb with the window in view and
  unfocused (weston's headless backend has no seat, so no window there has
  the focus); each with reduced motion too, every display taking turns, and
  with --baseline-program another build's figures in the same run.

To tell where a difference comes from it also measures the minimal window
with the web-process sandbox on (as the program has it), the minimal window
showing the page's built files from file:// (the page then runs without a
bridge), and the program's idle CPU when the desktop asks for reduced motion.

- revisits: PSS of the web process while Detections, with the largest
  findings answer, is entered every 20 s and left 10 s later, over
  --revisit-seconds (600 by default), the window focused and in view
  unfocused: the peak against the peak during the first stay (revisits.py);
  with --baseline-hooks-program the other build at the same time.

--figures detections measures only the Detections figures and the idle CPU
of an unchanged snapshot; --figures motion only the motion figures;
--figures wayland only the Wayland figures (--wayland-runs N, median);
--figures revisits only the revisit figure (--revisit-seconds S, and
--revisit-env NAME=VALUE, repeated, for the program's environment when
looking for a cause).

usage: bench_program.py --program PATH --hooks-program PATH --minimal PATH
                        --standin PATH --page-dist DIR --node-modules DIR --work DIR
                        [--baseline-program PATH --baseline-hooks-program PATH]
                        [--figures all|detections|motion|wayland|revisits] [--wayland-runs N]
                        [--revisit-seconds S] [--revisit-env NAME=VALUE ...]
"""
import argparse
import gzip
import json
import os
import statistics
import subprocess
import sys
import time
from importlib.machinery import SourceFileLoader

from harness.program_output import Output
from page_runs import (MARKER, bridge_script, findings_body, latest, other_window, scenario_file,
                       serve_findings)
from session import Session, by_process, cpu_ticks, cpu_ticks_by_process, descendants, pss_kib
from revisits import revisit_figures

IDLE_BEFORE_MEMORY = 10.0
WINDOW_CREATED = []  # the program's runs: seconds from start to its window's creation line
CREATED = "larkspire-desktop: window main created"


def wait_line(stream, wanted, timeout=120, seen=None):
    """Reads lines until one starts with wanted; gives the moment it came.
    seen, a dict, gets the moment of the window's creation line."""
    end = time.monotonic() + timeout
    for raw in stream:
        line = raw.decode("utf-8", "replace")
        if seen is not None and line.startswith(CREATED):
            seen.setdefault("created", time.monotonic())
        if line.startswith(wanted):
            return time.monotonic()
        if time.monotonic() > end:
            break
    raise RuntimeError(f"never saw {wanted!r}")


def drain(stream):
    import threading
    threading.Thread(target=lambda: [None for _ in stream], daemon=True).start()


def minimal_argv(kind, args):
    return {"minimal": [args.minimal],
            "minimal+sandbox": [args.minimal, "--sandbox"],
            "minimal+page": [args.minimal,
                             "file://" + os.path.join(args.page_dist, "index.html")]}[kind]


def start_and_load(session, kind, args):
    """Starts the program or a minimal window; gives (process, seconds to loaded)."""
    if kind == "program":
        session.standin(args.standin)
        started = time.monotonic()
        process = session.start([args.program], stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
        seen = {}
        loaded = wait_line(process.stderr, MARKER, seen=seen)
        drain(process.stderr)
        if "created" in seen:
            WINDOW_CREATED.append(seen["created"] - started)
    else:
        started = time.monotonic()
        process = session.start(minimal_argv(kind, args), stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        loaded = wait_line(process.stdout, "loaded")
        drain(process.stdout)
    return process, loaded - started


def pss_by_process_mib(pid):
    """PSS of the process ("host") and of its descendants by their names."""
    return by_process(pid, lambda p: pss_kib(p) / 1024)


def start_and_memory(kind, args):
    """Seconds to loaded, total PSS and PSS by process after 10 s idle."""
    with Session() as session:
        process, seconds = start_and_load(session, kind, args)
        time.sleep(IDLE_BEFORE_MEMORY)  # a benchmark: memory after 10 s idle
        parts = pss_by_process_mib(process.pid)
        return seconds, sum(parts.values()), parts


def idle_cpu(kind, args, reduced_motion=False):
    """CPU share of one core while the window is focused (and the page polls)."""
    with Session(reduced_motion) as session:
        process, _ = start_and_load(session, kind, args)
        window = session.window("Larkspire" if kind == "program" else "Minimal")
        session.focus(window)
        time.sleep(5.0)  # let start-up work finish before measuring
        return cpu_share(process.pid, args.idle_seconds)


def cpu_share(pid, seconds):
    """CPU time of the process and its descendants over seconds, as a share of one core."""
    ticks, started = cpu_ticks(descendants(pid)), time.monotonic()
    time.sleep(seconds)
    ticks = cpu_ticks(descendants(pid)) - ticks
    return 100.0 * ticks / os.sysconf("SC_CLK_TCK") / (time.monotonic() - started)


AREA_CPU_SECONDS = 10.0


def detections_run(args, count, program=None, reduced_motion=False, seconds=AREA_CPU_SECONDS):
    """The test-hooks program (or program), the demo snapshot and a findings
    answer of count findings (None: the largest that fits a frame):
    milliseconds from the click on "Detections" to the first finding painted
    and to the whole list in the document, and the CPU share over seconds
    with the area open. Gives (first ms, built ms, CPU %, findings, body bytes)."""
    with Session(reduced_motion) as session:
        script, count, body = serve_findings(session, args, count, "detections")
        process = session.start([program or args.hooks_program], env={"LARKSPIRE_TEST_SCRIPT": script},
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = Output(process.stdout)
        window = session.window("Larkspire")
        session.focus(window)
        output.wait_for(MARKER, "the page's first read", 120)
        time.sleep(3.0)  # let start-up work finish before the click
        x, y = latest(output, "lk-bench nav ")
        subprocess.run(["xdotool", "mousemove", "--window", window, x, y, "click", "1"],
                       env=session.env, check=True)
        first = float(output.wait_for(r"lk-bench first (\S+)", "the first finding painted", 300)[1])
        built = output.wait_for(r"lk-bench built (\S+) (\d+)", "the whole list", 300)
        if int(built[2]) != count:
            raise RuntimeError(f"{built[2]} of {count} findings in the document")
        time.sleep(2.0)
        return first, float(built[1]), cpu_share(process.pid, seconds), count, len(body)


def unchanged_idle_cpu(args, program=None, focused=True, reduced_motion=False):
    """CPU share while the window, on Overview, polls a snapshot that never
    changes: focused, or in view while another window has the focus."""
    return unchanged_idle_cpu_by_process(args, program, focused, reduced_motion)["total"]


def unchanged_idle_cpu_by_process(args, program=None, focused=True, reduced_motion=False,
                                  display="xvfb"):
    """The same, on that display, as shares of one core by process ("host",
    WebKit's web and network processes) and in total. On weston no window
    has the focus (its headless backend has no seat): focused must be False
    there, and nothing else takes the focus."""
    with Session(reduced_motion, display) as session:
        demo = SourceFileLoader("standin_endpoint", args.standin).load_module().Demo()
        phase = {"status": {"snapshot": {"body": demo.snapshot()}}}
        session.standin(args.standin, scenario_file(session, "unchanged", phase), serving=True)
        process = session.start([program or args.program], stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
        wait_line(process.stderr, MARKER)
        drain(process.stderr)
        window = session.window("Larkspire")
        if focused:
            session.focus(window)
        elif display == "xvfb":
            session.focus(other_window(session))
        time.sleep(5.0)  # let start-up work finish before measuring
        return cpu_share_by_process(process.pid, args.idle_seconds)


def cpu_share_by_process(pid, seconds):
    """CPU time over seconds as a share of one core: by process name, and "total"."""
    before, started = cpu_ticks_by_process(pid), time.monotonic()
    time.sleep(seconds)
    after, elapsed = cpu_ticks_by_process(pid), time.monotonic() - started
    shares = {name: 100.0 * (ticks - before.get(name, 0)) / os.sysconf("SC_CLK_TCK") / elapsed
              for name, ticks in after.items()}
    shares["total"] = sum(shares.values())
    return shares


def minimal_page_idle_cpu_by_process(args, focused, reduced_motion, display):
    """The minimal window showing the page as the program does (the same
    built files, a stand-in bridge answering the demo's snapshot, the same
    animation frame rate), focused, on that display; by process as the
    program's figures are. What GTK and WebKit alone cost there."""
    with Session(reduced_motion, display) as session:
        argv = [args.minimal, "--script", bridge_script(args, session), "--animation-frame-rate",
                "file://" + os.path.join(args.page_dist, "index.html")]
        process = session.start(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        wait_line(process.stdout, "loaded")
        drain(process.stdout)
        window = session.window("Minimal", app_id="minimal-window")
        if focused:
            session.focus(window)
        time.sleep(5.0)  # let start-up work finish before measuring
        return cpu_share_by_process(process.pid, args.idle_seconds)


# The displays of the Wayland figures, each with the X11 figure it is held
# against: focused where a window can have the focus, and in view without it
# on weston, whose headless backend has no seat.
WAYLAND_KINDS = (("xvfb", True), ("sway", True), ("gnome", True), ("xvfb", False),
                 ("weston", False))
# The minimal window with the page where the window can have the focus.
MINIMAL_KINDS = (("xvfb", True), ("sway", True), ("gnome", True))
WAYLAND_TARGETS = {"sway": "total at most 1.3 times X11's, host at most 2 times",
                   "gnome": "total at most 1.3 times X11's",
                   "weston": "total at most 1.3 times X11's"}
PROCESS_NAMES = {"host": "host", "WebKitWebProces": "web", "WebKitNetworkPr": "network"}


def process_split(shares):
    named = {label: shares.get(name, 0.0) for name, label in PROCESS_NAMES.items()}
    named["other"] = shares["total"] - sum(named.values())
    return ", ".join(f"{label} {value:.2f}" for label, value in named.items())


def wayland_figures(args):
    """Idle CPU of the unchanged snapshot on Overview on sway and weston
    beside the same on Xvfb, by process, each with reduced motion too; every
    display, motion setting and build taking turns."""
    builds = {"this build": args.program}
    if args.baseline_program:
        builds["baseline"] = args.baseline_program
    runs = {(b, d, f, r): [] for b in builds for d, f in WAYLAND_KINDS for r in (False, True)}
    runs.update({("minimal window", d, f, r): [] for d, f in MINIMAL_KINDS for r in (False, True)})
    for _ in range(args.wayland_runs):
        for display, focused in WAYLAND_KINDS:
            for reduced in (False, True):
                for build, program in builds.items():
                    runs[build, display, focused, reduced].append(
                        unchanged_idle_cpu_by_process(args, program, focused, reduced, display))
                if (display, focused) in MINIMAL_KINDS:
                    runs["minimal window", display, focused, reduced].append(
                        minimal_page_idle_cpu_by_process(args, focused, reduced, display))
    med = {key: {name: statistics.median(run.get(name, 0.0) for run in values)
                 for name in set().union(*values)} for key, values in runs.items()}
    print(f"wayland: idle CPU over {args.idle_seconds:.0f} s of an unchanged snapshot on "
          f"Overview (% of one core, median of {args.wayland_runs}), by process, each beside "
          "the same with reduced motion")
    figures = {}
    for build in list(builds) + ["minimal window"]:
        name = f"{build}: "
        figures[build] = {}
        for display, focused in (MINIMAL_KINDS if build == "minimal window" else WAYLAND_KINDS):
            state = "focused" if focused else "in view, unfocused"
            moving, still = med[build, display, focused, False], med[build, display, focused, True]
            figures[build][f"{display} {state}"] = {"motion": moving, "reduced_motion": still}
            line = (f"  {name}{display} {state}: total {moving['total']:.2f} % "
                    f"({process_split(moving)}); reduced motion {still['total']:.2f} % "
                    f"({process_split(still)})")
            if display != "xvfb":
                x11 = med[build, "xvfb", focused, False]
                line += (f"; to X11 {state}: total {moving['total'] / x11['total']:.2f}, host "
                         f"{moving.get('host', 0) / x11['host']:.2f}")
                if build != "minimal window":
                    line += f" (target: {WAYLAND_TARGETS[display]})"
            print(line)
    if len(builds) > 1:
        for display, focused in WAYLAND_KINDS:
            now = med["this build", display, focused, False]
            before = med["baseline", display, focused, False]
            print(f"  {display} {'focused' if focused else 'unfocused'}: this build / baseline "
                  f"total {now['total'] / before['total']:.2f}, host "
                  f"{now.get('host', 0) / before['host']:.2f}")
    return {"wayland_cpu_percent": figures}


MOTION_KINDS = ("focused", "unfocused", "detections")
MOTION_TARGETS = {"focused": "the share at most 8 points",
                  "unfocused": "the share at most 5 points",
                  "detections": "at most 12 % in total"}


def motion_run(args, kind, builds, reduced_motion):
    program, hooks_program = builds
    if kind == "detections":
        return detections_run(args, None, hooks_program, reduced_motion, args.idle_seconds)[2]
    return unchanged_idle_cpu(args, program, kind == "focused", reduced_motion)


def motion_figures(args):
    """The motion figures of this build and, when given, of the baseline build,
    the runs of every kind and build taking turns."""
    builds = {"this build": (args.program, args.hooks_program)}
    if args.baseline_program:
        builds["baseline"] = (args.baseline_program, args.baseline_hooks_program)
    runs = {(b, k, r): [] for b in builds for k in MOTION_KINDS for r in (False, True)}
    for _ in range(args.motion_runs):
        for kind in MOTION_KINDS:
            for reduced in (False, True):
                for build, paths in builds.items():
                    runs[build, kind, reduced].append(motion_run(args, kind, paths, reduced))
    med = {key: statistics.median(values) for key, values in runs.items()}
    _, largest = findings_body()
    print(f"motion: idle CPU over {args.idle_seconds:.0f} s (% of one core, median of "
          f"{args.motion_runs}), each beside the same with reduced motion; the share is the "
          f"difference, what the endless animations cost")
    labels = {"focused": "unchanged snapshot on Overview, window focused",
              "unfocused": "unchanged snapshot on Overview, in view, another window focused",
              "detections": f"Detections open, {largest} findings, the demo's snapshot, "
                            "window focused"}
    figures = {}
    for build in builds:
        figures[build] = {}
        for kind in MOTION_KINDS:
            moving, still = med[build, kind, False], med[build, kind, True]
            figures[build][kind] = {"motion": moving, "reduced_motion": still}
            name = f"{build}: " if len(builds) > 1 else ""
            print(f"  {name}{labels[kind]}: {moving:.2f} %, reduced motion {still:.2f} %, "
                  f"share {moving - still:.2f} points (target: {MOTION_TARGETS[kind]})")
    if len(builds) > 1:
        for kind in MOTION_KINDS:
            now, before = figures["this build"][kind], figures["baseline"][kind]
            print(f"  {kind}: this build / baseline {now['motion'] / before['motion']:.2f} "
                  f"(share {now['motion'] - now['reduced_motion']:.2f} against "
                  f"{before['motion'] - before['reduced_motion']:.2f} points)")
    return {"motion_cpu_percent": figures}


def detections_figures(args):
    kinds = {"largest": None, "10": 10, "empty": 0}
    runs = {kind: [] for kind in kinds}
    for _ in range(args.detections_runs):
        for kind, count in kinds.items():  # taking turns
            runs[kind].append(detections_run(args, count))
    med = {kind: [statistics.median(r[i] for r in rows) for i in range(3)]
           for kind, rows in runs.items()}
    largest_count, largest_bytes = runs["largest"][0][3:5]
    unchanged = unchanged_idle_cpu(args)
    print(f"Detections in the real window (test-hooks build, the demo's snapshot, median of "
          f"{args.detections_runs} runs): click to the first finding painted, {largest_count} "
          f"findings ({largest_bytes} bytes) {med['largest'][0]:.0f} ms, 10 findings "
          f"{med['10'][0]:.0f} ms, ratio {med['largest'][0] / med['10'][0]:.2f}")
    print(f"  click to the whole list in the document: {largest_count} findings "
          f"{med['largest'][1]:.0f} ms, 10 findings {med['10'][1]:.0f} ms")
    print(f"  CPU over {AREA_CPU_SECONDS:.0f} s with the area open: {largest_count} findings "
          f"{med['largest'][2]:.2f} % of one core, empty list {med['empty'][2]:.2f} %, ratio "
          f"{med['largest'][2] / med['empty'][2]:.2f}")
    print(f"idle CPU over {args.idle_seconds:.0f} s of an unchanged snapshot polled once a second, "
          f"window focused: {unchanged:.2f} % of one core")
    return {"detections_ms": {k: v[:2] for k, v in med.items()},
            "detections_cpu_percent": {k: v[2] for k, v in med.items()},
            "detections_findings": [largest_count, largest_bytes],
            "unchanged_idle_cpu_percent": unchanged}


def gzip_size(data):
    return len(gzip.compress(data, compresslevel=9, mtime=0))


def bundle_sizes(folder, suffix):
    raw = b"".join(open(os.path.join(folder, name), "rb").read()
                   for name in sorted(os.listdir(folder)) if name.endswith(suffix))
    return len(raw), gzip_size(raw)


def react_floor(args):
    """react + react-dom rendering one element, built by the same vite."""
    root = os.path.join(args.work, "react-floor")
    os.makedirs(root, exist_ok=True)
    link = os.path.join(root, "node_modules")
    if not os.path.islink(link):
        os.symlink(args.node_modules, link)
    files = {
        "index.html": '<!doctype html><html><head><meta charset="utf-8"><title>floor</title>'
                      '</head><body><div id="root"></div>'
                      '<script type="module" src="./main.js"></script></body></html>\n',
        "main.js": "import { createElement } from 'react';\n"
                   "import { createRoot } from 'react-dom/client';\n"
                   "createRoot(document.getElementById('root'))"
                   ".render(createElement('p', null, 'floor'));\n",
        "vite.config.mjs": "export default { base: './', publicDir: false,\n"
                          "  build: { outDir: 'dist', emptyOutDir: true,\n"
                          "           modulePreload: { polyfill: false } } };\n",
    }
    for name, text in files.items():
        with open(os.path.join(root, name), "w") as f:
            f.write(text)
    subprocess.run([os.path.join(link, ".bin", "vite"), "build", "--logLevel", "warn"],
                   cwd=root, check=True)
    return bundle_sizes(os.path.join(root, "dist", "assets"), ".js")


def kib(n):
    return f"{n / 1024:.1f} KiB"


def main():
    parser = argparse.ArgumentParser()
    for name in ("program", "hooks-program", "minimal", "standin", "page-dist", "node-modules",
                 "work"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--detections-runs", type=int, default=3)
    parser.add_argument("--idle-seconds", type=float, default=30.0)
    parser.add_argument("--motion-runs", type=int, default=1)
    parser.add_argument("--wayland-runs", type=int, default=1)
    parser.add_argument("--contract", help="larkspire-contract, for the minimal window's page")
    parser.add_argument("--baseline-program")
    parser.add_argument("--baseline-hooks-program")
    parser.add_argument("--figures", choices=("all", "detections", "motion", "wayland",
                                              "revisits"), default="all")
    parser.add_argument("--revisit-seconds", type=float, default=600.0)
    parser.add_argument("--revisit-env", action="append")
    args = parser.parse_args()
    # The Wayland figures need no test-hooks build, the revisit figure only that.
    if (args.figures != "revisits" and args.baseline_hooks_program and not args.baseline_program
            or args.figures != "wayland" and args.baseline_program
            and not args.baseline_hooks_program):
        parser.error("--baseline-program and --baseline-hooks-program go together")
    for name in ("program", "hooks_program", "minimal", "standin", "page_dist", "node_modules",
                 "work", "baseline_program", "baseline_hooks_program", "contract"):
        if getattr(args, name) is not None:
            setattr(args, name, os.path.abspath(getattr(args, name)))
    os.makedirs(args.work, exist_ok=True)
    if args.figures == "detections":
        print(json.dumps(detections_figures(args)))
        return 0
    if args.figures == "motion":
        print(json.dumps(motion_figures(args)))
        return 0
    if args.figures == "revisits":
        print(json.dumps(revisit_figures(args)))
        return 0
    if args.figures in ("all", "wayland") and not args.contract:
        parser.error("the Wayland figures need --contract")
    if args.figures == "wayland":
        print(json.dumps(wayland_figures(args)))
        return 0

    kinds = ("minimal", "program", "minimal+sandbox", "minimal+page")
    figures = {kind: [] for kind in kinds}
    for _ in range(args.runs):
        for kind in kinds:  # taking turns, so a busier moment hits every kind
            figures[kind].append(start_and_memory(kind, args))
    start = {k: statistics.median(r[0] for r in v) * 1000 for k, v in figures.items()}
    memory = {k: statistics.median(r[1] for r in v) for k, v in figures.items()}
    cpu = {kind: idle_cpu(kind, args) for kind in ("minimal", "program")}
    cpu["program, reduced motion"] = idle_cpu("program", args, reduced_motion=True)

    print(f"start to page loaded (median of {args.runs}): program {start['program']:.0f} ms, "
          f"minimal window {start['minimal']:.0f} ms, ratio {start['program'] / start['minimal']:.2f}"
          " (target <= 1.20)")
    print(f"  program runs: {', '.join(f'{s * 1000:.0f}' for s, *_ in figures['program'])} ms; "
          f"minimal runs: {', '.join(f'{s * 1000:.0f}' for s, *_ in figures['minimal'])} ms")
    print(f"memory after {IDLE_BEFORE_MEMORY:.0f} s idle, PSS of the process and its web processes "
          f"(median): program {memory['program']:.1f} MiB, minimal window {memory['minimal']:.1f} MiB, "
          f"ratio {memory['program'] / memory['minimal']:.2f} (target <= 1.10)")
    for kind in kinds:
        names = sorted({n for r in figures[kind] for n in r[2] if n != "bwrap"} | {"host"})
        split = ", ".join(f"{n} {statistics.median(r[2].get(n, 0) for r in figures[kind]):.1f}"
                          for n in names)
        print(f"  {kind} PSS by process (MiB, median): {split}")
    if WINDOW_CREATED:
        print(f"  program: window created after {statistics.median(WINDOW_CREATED) * 1000:.0f} ms "
              f"(median), the page's first read answered after {start['program']:.0f} ms")
    for kind in ("minimal+sandbox", "minimal+page"):
        print(f"  {kind}: start {start[kind]:.0f} ms (ratio to the program "
              f"{start['program'] / start[kind]:.2f}), memory {memory[kind]:.1f} MiB (ratio to "
              f"the program {memory['program'] / memory[kind]:.2f})")
    print(f"idle CPU over {args.idle_seconds:.0f} s, window focused: program {cpu['program']:.2f} % "
          f"of one core (target < 1 %), minimal window {cpu['minimal']:.2f} %; program with "
          f"reduced motion {cpu['program, reduced motion']:.2f} %")
    js, js_gz = bundle_sizes(os.path.join(args.page_dist, "assets"), ".js")
    css, css_gz = bundle_sizes(os.path.join(args.page_dist, "assets"), ".css")
    floor, floor_gz = react_floor(args)
    print(f"page script: {kib(js)} minified, {kib(js_gz)} gzip; React's floor {kib(floor)} "
          f"minified, {kib(floor_gz)} gzip; ratio {js / floor:.2f} minified, "
          f"{js_gz / floor_gz:.2f} gzip")
    print(f"page style sheet: {kib(css)} minified, {kib(css_gz)} gzip")
    detections = detections_figures(args)
    motion = motion_figures(args)
    wayland = wayland_figures(args)
    revisits = revisit_figures(args)
    print(json.dumps({"start_ms": start, "pss_mib": memory, "idle_cpu_percent": cpu,
                      "page_js": [js, js_gz], "page_css": [css, css_gz],
                      "react_floor_js": [floor, floor_gz], **detections, **motion, **wayland,
                      **revisits}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
