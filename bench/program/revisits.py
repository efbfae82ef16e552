"""The revisit figure: PSS of WebKit's web process while the user goes back to
Detections again and again, with the largest findings answer that fits a
frame. In the real window (the test-hooks build and its page script
revisit_page.js, the stand-in's demo snapshot), a click on "Detections"
every 20 s and one on "Overview" 10 s after each; the web process's PSS is
read once a second. The figure is its peak over the run against its peak
during the first stay in Detections, with the window focused and with it in
view while another window has the focus. Builds are measured at the same
time, each in its own session (a process of its own), so that both see the
same load on a shared machine."""
import json
import multiprocessing
import os
import subprocess
import time

from harness.private_session import become_subreaper
from harness.program_output import Output
from page_runs import MARKER, bridge_script, latest, other_window, serve_findings
from session import Session, cpu_ticks, descendants, pss_kib

STAY = 10.0
PERIOD = 20.0
SAMPLE = 1.0
WEB = "WebKitWebProces"


def web_processes(pid):
    found = []
    for p in descendants(pid):
        try:
            with open(f"/proc/{p}/comm") as f:
                if f.read().strip() == WEB:
                    found.append(p)
        except OSError:
            pass
    return found


def revisit_run(args, program, focused, seconds, env=None, keep_output=False, reduced_motion=False,
                minimal_flags=None):
    """One run; gives a dict: samples [(seconds since the first click, web
    MiB, host MiB, in Detections)], the first stay's peak, the peak, the
    entries seen with their focus, the findings count and the CPU share of
    the program and its web processes over the run; with keep_output the
    program's output lines too (with JavaScriptCore's GC log, JSC_logGC=1 in
    env, say). With minimal_flags, program is the minimal window, run with
    those flags and showing the same page and findings through a stand-in
    bridge."""
    with Session(reduced_motion) as session:
        script, count, body = serve_findings(session, args, None, "revisit")
        if minimal_flags is None:
            argv, ready, window_of = [program], MARKER, lambda: session.window("Larkspire")
        else:
            with open(script) as f:
                page_script = f.read()
            script = bridge_script(args, session, findings=json.loads(body))
            with open(script, "a") as f:
                f.write(page_script)
            argv = [program, *minimal_flags, "--console", "--script", script,
                    "--animation-frame-rate", "file://" + os.path.join(args.page_dist, "index.html")]
            ready = "lk-bench nav "
            window_of = lambda: session.window("Minimal", app_id="minimal-window")  # noqa: E731
        process = session.start(argv, env=dict({"LARKSPIRE_TEST_SCRIPT": script}, **(env or {})),
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = Output(process.stdout)
        window = window_of()
        session.focus(window)
        output.wait_for(ready, "the page's first read", 120)
        time.sleep(3.0)  # let start-up work finish before the first click
        places = {}
        for name in ("Detections", "Overview"):
            found = latest(output, f"lk-bench nav {name} ")
            places[name] = found[:2]
        if not focused:
            session.focus(other_window(session))
            time.sleep(1.0)

        def click(name):
            x, y = places[name]
            subprocess.run(["xdotool", "mousemove", "--window", window, x, y, "click", "1"],
                           env=session.env, check=True)

        samples = []
        ticks = cpu_ticks(descendants(process.pid))
        started = time.monotonic()
        next_click, inside, clicks = started, False, 0
        while True:
            now = time.monotonic()
            if now >= next_click:
                if now - started >= seconds:
                    break
                click("Overview" if inside else "Detections")
                inside = not inside
                clicks += 1
                next_click = started + clicks * STAY
            web = sum(pss_kib(p) for p in web_processes(process.pid)) / 1024
            samples.append((now - started, web, pss_kib(process.pid) / 1024, inside))
            time.sleep(max(0.0, min(SAMPLE, next_click - time.monotonic())))
        cpu = (100.0 * (cpu_ticks(descendants(process.pid)) - ticks) / os.sysconf("SC_CLK_TCK")
               / (time.monotonic() - started))
        with output.cond:
            entries = [line.split("lk-bench entry ", 1)[1].split() for line in output.lines
                       if "lk-bench entry " in line]
        wrong = [e for e in entries if int(e[1]) != count]
        if not entries or wrong:
            raise RuntimeError(f"entries {entries[:3]}... of {count} findings")
        first = max(s[1] for s in samples if s[0] < STAY)
        kept = {"output": list(output.lines), "started": started} if keep_output else {}
        return {**kept, "samples": samples, "first_stay_mib": first,
                "peak_mib": max(s[1] for s in samples),
                "low_after_leave_mib": min((s[1] for s in samples if s[0] >= STAY), default=0),
                "entries": len(entries),
                "focus": sorted({e[2] for e in entries}), "findings": count,
                "host_peak_mib": max(s[2] for s in samples), "cpu_percent": cpu}


def _child(queue, args, program, focused, seconds, env, minimal_flags):
    become_subreaper()
    try:
        queue.put(("ok", revisit_run(args, program, focused, seconds, env,
                                     minimal_flags=minimal_flags)))
    except BaseException as error:  # reported to the parent, which raises it
        queue.put(("error", repr(error)))


def parallel(jobs):
    """Runs revisit_run for each (key, args, program, focused, seconds, env,
    minimal_flags) at the same time, each in a process of its own; gives
    {key: result}."""
    context = multiprocessing.get_context("fork")
    running = []
    for key, *rest in jobs:
        queue = context.Queue()
        child = context.Process(target=_child, args=(queue, *rest))
        child.start()
        running.append((key, queue, child))
    results = {}
    for key, queue, child in running:
        state, value = queue.get()
        child.join()
        if state != "ok":
            raise RuntimeError(f"{key}: {value}")
        results[key] = value
    return results


def trace(samples):
    """Each stay's peak in MiB, for the report."""
    stays = {}
    for t, web, _, inside in samples:
        n = int(t // PERIOD)
        key = (n, inside)
        stays[key] = max(stays.get(key, 0.0), web)
    last = int(max(s[0] for s in samples) // PERIOD)
    return [round(stays.get((n, True), 0)) for n in range(last + 1)]


def revisit_figures(args):
    # Beside the builds, the minimal window showing the same page and list:
    # with WebKit's defaults, and with the program's web settings, to tell
    # what the page and WebKit do without the program.
    builds = {"this build": (args.hooks_program, None)}
    if args.baseline_hooks_program:
        builds["baseline"] = (args.baseline_hooks_program, None)
    builds["minimal window"] = (args.minimal, [])
    builds["minimal window, the program's web settings"] = (args.minimal,
                                                             ["--program-web-settings"])
    env = dict(item.split("=", 1) for item in (args.revisit_env or []))
    jobs = [((build, focused), args, program, focused, args.revisit_seconds, env, flags)
            for build, (program, flags) in builds.items() for focused in (True, False)]
    load_before = os.getloadavg()
    results = parallel(jobs)
    load_after = os.getloadavg()
    print(f"revisits: PSS of the web process (MiB), Detections ({results[jobs[0][0]]['findings']} "
          f"findings) entered every {PERIOD:.0f} s and left {STAY:.0f} s later, "
          f"{args.revisit_seconds:.0f} s, every run at the same time; load average "
          f"{load_before[0]:.1f} before, {load_after[0]:.1f} after")
    figures = {}
    for (build, focused), result in results.items():
        state = "focused" if focused else "in view, unfocused"
        ratio = result["peak_mib"] / result["first_stay_mib"]
        figures[f"{build} {state}"] = {k: v for k, v in result.items() if k != "samples"}
        figures[f"{build} {state}"]["ratio"] = ratio
        target = " (target: at most 1.50)" if focused and build == "this build" else ""
        print(f"  {build}, {state}: first stay {result['first_stay_mib']:.0f}, peak "
              f"{result['peak_mib']:.0f}, ratio {ratio:.2f}{target}; lowest after the first "
              f"leave {result['low_after_leave_mib']:.0f}; host peak {result['host_peak_mib']:.0f};"
              f" {result['entries']} entries, focus {'/'.join(result['focus'])}")
        print(f"    each stay's peak: {', '.join(map(str, trace(result['samples'])))}")
    return {"revisit_pss_mib": figures}
