"""The lines a child process writes to a pipe, collected on a thread and
waited for by pattern."""
import re
import threading
import time

from harness.e2e_support import Failure, OutOfTime

DEADLINE = 90.0  # generous: the first start of WebKit's processes is slow on a busy machine


class Output:
    """Lines of a child's combined output, collected on a thread."""

    def __init__(self, stream):
        self.lines = []
        self.cond = threading.Condition()
        self.closed = False
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for raw in stream:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            with self.cond:
                self.lines.append(line)
                self.cond.notify_all()
        with self.cond:
            self.closed = True
            self.cond.notify_all()

    def wait_for(self, pattern, what, timeout=DEADLINE):
        regex = re.compile(pattern)
        end = time.monotonic() + timeout
        try:
            with self.cond:
                while True:
                    for line in self.lines:
                        match = regex.search(line)
                        if match:
                            return match
                    left = end - time.monotonic()
                    if left <= 0 or self.closed:
                        raise Failure(f"never saw {what} ({pattern})")
                    self.cond.wait(left)
        except OutOfTime as out_of_time:
            raise OutOfTime(f"{out_of_time}, waiting for {what}") from None

    def index(self, line_text, after=-1):
        with self.cond:
            for i, line in enumerate(self.lines):
                if i > after and line == line_text:
                    return i
        return -1

    def count(self, text):
        with self.cond:
            return sum(1 for line in self.lines if text in line)

    def dump(self):
        with self.cond:
            return "\n".join(self.lines)
