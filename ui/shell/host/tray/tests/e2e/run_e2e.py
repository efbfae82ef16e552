#!/usr/bin/python3
"""Runs one of the tray harness's scenarios (harness_scenarios.py) in a
private desktop session (harness.private_session).

  run_e2e.py SCENARIO --harness PATH [--artifacts DIR] [--limit SECONDS]

--limit is the test's time limit (CTest's TIMEOUT): the run ends itself before it.
"""
import argparse
import os
import sys

import harness_scenarios
from harness.private_session import play, run_in_session

SCENARIOS = {scenario.__name__: scenario for scenario in harness_scenarios.SCENARIOS}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--harness", required=True)
    parser.add_argument("--artifacts", help="where screenshots go (kept after the run)")
    parser.add_argument("--limit", type=int, help="the test's time limit in seconds (none by hand)")
    parser.add_argument("--in-session", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.in_session:
        return play(SCENARIOS[args.scenario], harness_scenarios.Run(args), args.limit)
    command = ["/usr/bin/python3", os.path.abspath(__file__), "--in-session"] + sys.argv[1:]
    return run_in_session(command, args.limit)


if __name__ == "__main__":
    sys.exit(main())
