#!/usr/bin/python3
"""Runs one scenario of the real program in a private desktop session.

  run_scenario.py SCENARIO --program PATH --standin PATH [--artifacts DIR]
                  [--page-script PATH] [--packaging DIR] [--desktop-entries DIR]
                  [--limit SECONDS]
  run_scenario.py --list

The scenarios live beside this file, one file per subject (SUBJECTS); --list
prints each with the first line of its docstring. The session is the
harness's (harness.private_session): its own X display, HOME, XDG folders,
pipe folder and session bus; the scenario is played inside it. --limit is
the test's time limit (CTest's TIMEOUT): the run ends itself before it.
"""
import argparse
import os
import sys

import accessibility
import appearance
import endpoint_states
import gnome_shell
import lifecycle
import page
import tray_alerts
import wayland
from harness.e2e_support import Run
from harness.private_session import play, run_in_session

SUBJECTS = (lifecycle, endpoint_states, tray_alerts, page, appearance, accessibility, wayland,
            gnome_shell)
SCENARIOS = {scenario.__name__: scenario for subject in SUBJECTS for scenario in subject.SCENARIOS}


def listing():
    lines = []
    for subject in SUBJECTS:
        summary = " ".join(subject.__doc__.strip().split("\n\n")[0].split())
        lines.append(f"{subject.__name__}.py: {summary}")
        for scenario in subject.SCENARIOS:
            lines.append(f"  {scenario.__name__}: {(scenario.__doc__ or '').strip().splitlines()[0]}")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", nargs="?", choices=sorted(SCENARIOS))
    parser.add_argument("--list", action="store_true", help="print the scenarios and stop")
    parser.add_argument("--program")
    parser.add_argument("--standin")
    parser.add_argument("--artifacts", help="where screenshots go (kept after the run)")
    parser.add_argument("--page-script", help="the test-only page script (test-hooks build)")
    parser.add_argument("--packaging", help="the build's packaging folder (desktop entry, icons)")
    parser.add_argument("--desktop-entries", help="the installed desktop entries' folder")
    parser.add_argument("--limit", type=int, help="the test's time limit in seconds (none by hand)")
    parser.add_argument("--in-session", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.list:
        print(listing())
        return 0
    if not (args.scenario and args.program and args.standin):
        parser.error("a scenario, --program and --standin are needed")
    scenario = SCENARIOS[args.scenario]
    if args.in_session:
        return play(scenario, Run(args), args.limit)
    command = ["/usr/bin/python3", os.path.abspath(__file__), "--in-session"] + sys.argv[1:]
    return run_in_session(command, args.limit, GTK_A11Y="none", **getattr(scenario, "session_env", {}))


if __name__ == "__main__":
    sys.exit(main())
