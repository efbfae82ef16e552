#!/usr/bin/python3
"""Soak run: the program with its window open against a stand-in endpoint that
flaps between healthy, refusing and absent every few seconds. Every minute
it samples the program's resident set size and descriptor count (and the
web processes' resident size) into a file, and prints the growth at the end.

usage: soak.py --program PATH --standin PATH --out FILE [--minutes N]
"""
import argparse
import json
import os
import sys
import time

from session import Session, descendants, descriptors, status_field

# Healthy (the demo's answers), refusing every connection, then no socket at all.
FLAPPING = {"loop": True, "phases": [{"mode": "serve", "duration_ms": 4000},
                                     {"mode": "refuse", "duration_ms": 3000},
                                     {"mode": "absent", "duration_ms": 3000}]}


def sample(program_pid, started):
    web = [pid for pid in descendants(program_pid) if pid != program_pid]
    return {"minute": round((time.monotonic() - started) / 60),
            "rss_kib": status_field(program_pid, "VmRSS"),
            "fds": descriptors(program_pid),
            "threads": status_field_count(program_pid),
            "web_rss_kib": sum(status_field(pid, "VmRSS") for pid in web)}


def status_field_count(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("Threads:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--standin", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--minutes", type=int, default=60)
    args = parser.parse_args()
    with Session() as session:
        scenario = os.path.join(session.top, "flapping.json")
        with open(scenario, "w") as f:
            json.dump(FLAPPING, f)
        session.standin(args.standin, scenario)
        log = open(args.out + ".log", "w")
        program = session.start([args.program], stdout=log, stderr=log)
        session.focus(session.window("Larkspire", timeout=120))
        started = time.monotonic()
        samples = []
        with open(args.out, "w") as out:
            out.write("minute\trss_kib\tfds\tthreads\tweb_rss_kib\n")
            for minute in range(args.minutes + 1):
                # The first sample after a minute of warm-up, then one a minute.
                time.sleep(max(0.0, started + 60 * (minute + 1) - time.monotonic()))
                if program.poll() is not None:
                    print(f"the program ended with code {program.returncode}", file=sys.stderr)
                    return 1
                s = sample(program.pid, started)
                samples.append(s)
                out.write(f"{s['minute']}\t{s['rss_kib']}\t{s['fds']}\t{s['threads']}\t"
                          f"{s['web_rss_kib']}\n")
                out.flush()
        first, last = samples[0], samples[-1]
        growth = (last["rss_kib"] - first["rss_kib"]) / 1024
        fds = [s["fds"] for s in samples]
        print(f"soak: {args.minutes} min after 1 min of warm-up, {len(samples)} samples in {args.out}")
        print(f"program RSS {first['rss_kib'] / 1024:.1f} -> {last['rss_kib'] / 1024:.1f} MiB, "
              f"growth {growth:+.2f} MiB (target <= 5)")
        print(f"descriptors {fds[0]} -> {fds[-1]}, min {min(fds)}, max {max(fds)} (target: flat)")
        print(f"web processes RSS {first['web_rss_kib'] / 1024:.1f} -> "
              f"{last['web_rss_kib'] / 1024:.1f} MiB")
        with open(args.out + ".log") as f:
            lines = f.read().splitlines()
        print(f"log lines: {len(lines)}, alerts shown: "
              f"{sum(1 for l in lines if l.startswith('larkspire-desktop: alert '))}")
        return 0 if growth <= 5 and max(fds) - min(fds) <= 2 else 1


if __name__ == "__main__":
    sys.exit(main())
