#!/usr/bin/env python3
"""Measures the memory (proportional set size, summed over the program and
the web view's processes) of the program showing its page, with software
rendering (the program's setting) and with WebKit's default hardware
acceleration policy, and prints both and their ratio. Needs the test-hooks build.

usage: PYTHONPATH=ui/shell/tests python3 -m harness.measure_memory PROGRAM
"""
import os
import subprocess
import sys
import tempfile
import time

from harness.private_session import become_subreaper, end_every_child

SETTLE_SECONDS = 5.0


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry))
            except OSError:
                continue
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo += children.get(current, [])
    return found


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def measure(program, acceleration):
    root = tempfile.mkdtemp(prefix="larkspire-memory-")
    script = os.path.join(root, "loaded.js")
    with open(script, "w") as f:
        f.write("window.addEventListener('load', () => console.log('lk-memory loaded'));\n")
    env = {k: v for k, v in os.environ.items() if not k.startswith(("DBUS_", "XDG_"))}
    env.update(HOME=root, XDG_RUNTIME_DIR=root, LARKSPIRE_PIPE_DIR=root,
               LARKSPIRE_TEST_SCRIPT=script, LARKSPIRE_TEST_ACCELERATION=acceleration)
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-noreset", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        env["DISPLAY"] = ":" + f.readline().strip()
    app = subprocess.Popen(["dbus-run-session", "--", program], env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, start_new_session=True)
    try:
        for raw in app.stdout:
            if b"lk-memory loaded" in raw:
                break
        time.sleep(SETTLE_SECONDS)  # a benchmark: let the processes settle
        return sum(pss_kib(pid) for pid in descendants(app.pid)) / 1024
    finally:
        os.killpg(app.pid, 15)
        app.wait()
        xvfb.terminate()
        xvfb.wait()
        end_every_child()
        subprocess.run(["rm", "-rf", root])


def main(argv):
    program = argv[1]
    become_subreaper()
    software = measure(program, "never")
    accelerated = measure(program, "default")
    print(f"software rendering: {software:.0f} MiB PSS")
    print(f"WebKit's default policy: {accelerated:.0f} MiB PSS")
    print(f"ratio software / default: {software / accelerated:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
