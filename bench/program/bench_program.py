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

To tell where a difference comes from it also measures the minimal window
with the web-process sandbox on (as the program has it), the minimal window
showing the page's built files from file:// (the page then runs without a
bridge), and the program's idle CPU when the desktop asks for reduced motion.

usage: bench_program.py --program PATH --minimal PATH --standin PATH
                        --page-dist DIR --node-modules DIR --work DIR
"""
import argparse
import gzip
import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from session import Session, cpu_ticks, descendants, pss_kib  # noqa: E402

IDLE_BEFORE_MEMORY = 10.0
WINDOW_CREATED = []  # the program's runs: seconds from start to its window's creation line
MARKER = "larkspire-desktop: get_status_snapshot -> "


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
    parts = {}
    for p in descendants(pid):
        try:
            with open(f"/proc/{p}/comm") as f:
                name = "host" if p == pid else f.read().strip()
        except OSError:
            continue
        parts[name] = parts.get(name, 0) + pss_kib(p) / 1024
    return parts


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
        pids = descendants(process.pid)
        ticks, started = cpu_ticks(pids), time.monotonic()
        time.sleep(args.idle_seconds)
        ticks = cpu_ticks(descendants(process.pid)) - ticks
        return 100.0 * ticks / os.sysconf("SC_CLK_TCK") / (time.monotonic() - started)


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
    for name in ("program", "minimal", "standin", "page-dist", "node-modules", "work"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--idle-seconds", type=float, default=30.0)
    args = parser.parse_args()
    for name in ("program", "minimal", "standin", "page_dist", "node_modules", "work"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    os.makedirs(args.work, exist_ok=True)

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
    print(json.dumps({"start_ms": start, "pss_mib": memory, "idle_cpu_percent": cpu,
                      "page_js": [js, js_gz], "page_css": [css, css_gz],
                      "react_floor_js": [floor, floor_gz]}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
