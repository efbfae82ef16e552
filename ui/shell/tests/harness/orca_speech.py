"""Debian's Orca on the session's accessibility bus, and what it says.

There is no speech server in a test session: Orca then writes what it would
say into its debug output as "SPEECH OUTPUT:" lines, each with the time it
was said. The debug output is copied, line by line as Orca writes it, to
ARTIFACTS/orca-debug.txt.
"""
import os
import re
import subprocess
import threading
import tty

from harness.e2e_support import Failure, Process, wait_for

# "12:34:56.789012 - SPEECH OUTPUT: 'text'{voice}"; a key's echo has a space
# before its voice ("'tab ' {voice}").
SPOKEN = re.compile(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*)'( ?)(?: voice=\S+)?\{.*\}$")
# "ORCA: Changing locusOfFocus from [role | name] to [role | name]. Notify: True"
FOCUS_MOVED = re.compile(r"ORCA: Changing locusOfFocus from .* to (\[.*\])\. Notify: ")
LISTENING = "ORCA: Starting ATSPI registry."


def own_process_namespace():
    """The command prefix that gives Orca a process namespace of its own,
    where one can be made: Orca refuses to start while another Orca of the
    same user runs (its start looks for one by name), so the test's Orca
    starts beside a developer's own and never needs to replace it."""
    prefix = ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"]
    made = subprocess.run(prefix + ["true"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0
    return prefix if made else []


class Orca:
    """Orca, started before the program as a user's screen reader is."""

    def __init__(self, artifacts, timeout):
        os.makedirs(artifacts, exist_ok=True)
        self.path = os.path.join(artifacts, "orca-debug.txt")
        self.lines = []
        self.lock = threading.Lock()
        # Orca writes its debug file through a block buffer, so a line can
        # wait there for kilobytes more; a terminal gets each line at once.
        self.master, self.terminal = os.openpty()
        tty.setraw(self.terminal)
        self.collector = threading.Thread(target=self._collect, daemon=True)
        self.collector.start()
        env = dict(os.environ, GSETTINGS_BACKEND="memory",
                   # No speech server is started: the spawn is refused at once.
                   SPEECHD_CMD="/bin/false")
        self.child = Process("orca", own_process_namespace() + [
            "orca", "--debug-file", os.ttyname(self.terminal)], env=env)

        def listening():
            if self.child.popen.poll() is not None:
                raise Failure("Orca ended at its start:\n" + self.child.dump())
            return self.logged(LISTENING)
        wait_for("Orca to listen to the accessibility bus", listening, timeout)

    def _collect(self):
        pending = b""
        with open(self.path, "wb") as copy:
            while True:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError:  # the terminal's last writer has gone
                    return
                if not chunk:
                    return
                copy.write(chunk)
                copy.flush()
                pending += chunk
                *whole, pending = pending.split(b"\n")
                with self.lock:
                    self.lines.extend(line.decode("utf-8", "replace") for line in whole)

    def logged(self, text):
        with self.lock:
            return any(text in line for line in self.lines)

    def spoken(self, echoes=False):
        """What Orca said so far, as (time, text) in order; a key's echo only
        when asked."""
        with self.lock:
            lines = list(self.lines)
        said = []
        for line in lines:
            match = SPOKEN.match(line)
            if match and (echoes or match.group(3) == ""):
                said.append((match.group(1), match.group(2)))
        return said

    def focus_moves(self):
        """Where Orca has followed the focus so far, as "[role | name]", spoken
        or not."""
        with self.lock:
            lines = list(self.lines)
        return [match.group(1) for match in map(FOCUS_MOVED.search, lines) if match]

    def texts(self):
        return [text for _at, text in self.spoken()]

    def stop(self):
        # Orca answers a signal only when its main loop next runs Python:
        # ending the namespace's first process ends it at once.
        self.child.popen.kill()
        self.child.stop()
        os.close(self.terminal)
        self.collector.join(timeout=10)
        os.close(self.master)

    def dump(self):
        return (self.child.dump() + f"\n--- orca said (the whole debug output in {self.path})\n" +
                "\n".join(f"{at} {text}" for at, text in self.spoken(echoes=True)))
