#!/usr/bin/env python3
"""The endpoint clients over real Unix sockets, against the stand-in endpoint.

Every request goes through larkspire-probe, which prints the page's JSON of
the answer or the error text. Environment: LARKSPIRE_PROBE, LARKSPIRE_STANDIN,
LARKSPIRE_HYGIENE, LARKSPIRE_ENDPOINT_TESTDATA.
"""

import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

PROBE = os.environ["LARKSPIRE_PROBE"]
STANDIN = os.environ["LARKSPIRE_STANDIN"]
HYGIENE = os.environ.get("LARKSPIRE_HYGIENE")
TESTDATA = os.environ["LARKSPIRE_ENDPOINT_TESTDATA"]
NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
BUSY_LINE = ("larkspire-desktop: control endpoint busy for 2000 ms; another client is "
             "holding it or its serve loop has stopped\n")
ACT_AS_NOBODY = ("needs root and setpriv to act as the user nobody, "
                 "and a tree that user can reach")
# Every wait below ends on what it waits for; the deadline only stops a hang,
# so it leaves room for a loaded two-core machine.
DEADLINE = 60.0


def data(name):
    return os.path.join(TESTDATA, name)


def can_switch_user():
    """Root with setpriv, and the user nobody can run the probe and the
    stand-in: a tree under a directory closed to other users (a private
    temporary directory, say) is out of its reach."""
    if os.geteuid() != 0 or shutil.which("setpriv") is None:
        return False
    return all(subprocess.run(NOBODY + ["test", "-x", program]).returncode == 0
               for program in (PROBE, STANDIN))


def wait_until(what, check):
    end = time.monotonic() + DEADLINE
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.01)


class StandIn:
    """One stand-in endpoint in its own directory, stopped on exit."""

    def __init__(self, scenario=None, directory=None, as_nobody=False, expect_sockets=True):
        self.own_dir = directory is None
        self.dir = directory or tempfile.mkdtemp(prefix="lk-standin-")
        self.record = os.path.join(self.dir, "record.jsonl")
        command = [sys.executable, STANDIN, "--dir", self.dir, "--record", self.record]
        if scenario is not None:
            path = os.path.join(self.dir, "scenario.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(scenario, f)
            command += ["--scenario", path]
        if as_nobody:
            command = NOBODY + command
        self.process = subprocess.Popen(command)
        if expect_sockets:
            try:
                self.wait_for_sockets(True)
            except BaseException:
                self.process.kill()
                self.process.wait()
                raise

    def sockets_present(self):
        return all(os.path.exists(os.path.join(self.dir, n))
                   for n in ("larkspire-ui", "larkspire-control"))

    def wait_for_sockets(self, present):
        deadline = time.monotonic() + DEADLINE
        while self.sockets_present() != present:
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise AssertionError("stand-in sockets did not become %s" % present)
            time.sleep(0.01)

    def wait_until_it_takes_signals(self):
        """SIGUSR1 ends a process that has not set its handler yet; an absent
        phase shows no socket to wait for, so wait for the handler itself."""
        bit = 1 << (signal.SIGUSR1 - 1)

        def caught():
            self.check_alive()
            with open("/proc/%d/status" % self.process.pid, encoding="ascii") as f:
                mask = next(line for line in f if line.startswith("SigCgt:")).split()[1]
            return int(mask, 16) & bit
        wait_until("the stand-in to take SIGUSR1", caught)

    def wait_until_busy(self):
        """Until a connection to either pipe is refused: both backlogs are full."""
        def full(pipe):
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.setblocking(False)
            try:
                s.connect(os.path.join(self.dir, pipe))
                return False  # a place was left; it holds this connection now
            except BlockingIOError:
                return True
            finally:
                s.close()
        for pipe in ("larkspire-ui", "larkspire-control"):
            wait_until("a full backlog on " + pipe, lambda: full(pipe))

    def check_alive(self):
        if self.process.poll() is not None:
            raise AssertionError("the stand-in ended with %s" % self.process.returncode)

    def wait_for_records(self, count):
        def enough():
            records = self.records()
            return records if len(records) >= count else None
        return wait_until("%d records" % count, enough)

    def records(self):
        if not os.path.exists(self.record):
            return []
        with open(self.record, encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    def probe(self, *args, as_nobody=False, timeout=DEADLINE):
        return run_probe(self.dir, *args, as_nobody=as_nobody, timeout=timeout)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=DEADLINE)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
                raise AssertionError("the stand-in did not stop on SIGTERM")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()
        if self.own_dir:
            shutil.rmtree(self.dir, ignore_errors=True)


def run_probe(directory, *args, as_nobody=False, timeout=DEADLINE):
    env = dict(os.environ, LARKSPIRE_PIPE_DIR=directory)
    command = ([PROBE] if not as_nobody else NOBODY + [PROBE]) + list(args)
    done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=timeout)
    return done.stdout.strip(), done.returncode, done.stderr


def reply(kind, body=None, **extra):
    out = {"kind": kind, **extra}
    if body is not None:
        out["body"] = body
    return out


class StatusRoads(unittest.TestCase):
    """One reply script per case, served in turn; the same replies on both roads."""

    def cases(self, big_snapshot):
        with open(data("snapshot.json"), encoding="utf-8") as f:
            snapshot = f.read()
        return [
            # name, reply, snapshot road, findings road ("ok" or the error text)
            ("snapshot reply", reply(2, body_file=data("snapshot.json")), "ok", "incompatible"),
            ("findings reply", reply(5, body_file=data("findings.json")), "refused", "ok"),
            ("a snapshot of exactly 1 MiB", reply(2, body_file=big_snapshot), "ok", "incompatible"),
            ("error denied", reply(3, {"class": "denied"}), "denied", "denied"),
            ("error unidentified", reply(3, {"class": "unidentified", "detail": "who"}),
             "unidentified", "unidentified"),
            ("error incompatible", reply(3, {"class": "incompatible"}), "incompatible", "incompatible"),
            ("error of an unknown class", reply(3, {"class": "busy"}), "refused", "incompatible"),
            ("error with an empty body", reply(3, ""), "refused", "incompatible"),
            ("snapshot with an empty body", reply(2, ""), "refused", "incompatible"),
            ("snapshot not JSON", reply(2, "{not json"), "refused", "incompatible"),
            ("snapshot of contract major 2",
             reply(2, snapshot.replace('"schema_version":"1.7"', '"schema_version":"2.0"')),
             "incompatible", "incompatible"),
            ("snapshot of contract 01.9",
             reply(2, snapshot.replace('"schema_version":"1.7"', '"schema_version":"01.9"')),
             "ok", "incompatible"),
            ("request kind 1 back", reply(1, ""), "refused", "incompatible"),
            ("request kind 4 back", reply(4, "{}"), "refused", "incompatible"),
            ("bad magic", reply(2, body_file=data("snapshot.json"), header={"magic": "LKUX"}),
             "refused", "refused"),
            ("bad version", reply(2, "", header={"version": 2}), "refused", "refused"),
            ("kind 6 on the status pipe", reply(6, "{}"), "refused", "refused"),
            ("kind 0", reply(0, ""), "refused", "refused"),
            ("length over 1 MiB", reply(2, "", header={"length": 1048577}), "refused", "refused"),
            ("header words are ignored",
             reply(5, body_file=data("findings.json"),
                   header={"first_word": 2 ** 64 - 1, "second_word": 77}), "refused", "ok"),
            ("closes mid-header", reply(2, body_file=data("snapshot.json"), close_after=10),
             "refused", "refused"),
            ("closes mid-body", reply(2, body_file=data("snapshot.json"), close_after=100),
             "refused", "refused"),
            ("closes without answering", reply(2, close=True), "refused", "refused"),
        ]

    def test_each_reply_gives_the_record_or_its_code_on_both_roads(self):
        with tempfile.TemporaryDirectory() as scratch:
            big = os.path.join(scratch, "big-snapshot.json")
            with open(data("snapshot.json"), "rb") as f:
                body = f.read()
            with open(big, "wb") as f:
                f.write(body + b" " * (1048576 - len(body)))
            cases = self.cases(big)
            replies = [c[1] for c in cases]
            with StandIn({"status": {"snapshot": replies, "findings": replies}}) as endpoint:
                for name, _, snapshot_road, findings_road in cases:
                    out, rc, _ = endpoint.probe("snapshot")
                    self.assertEqual("ok" if rc == 0 else out, snapshot_road, "snapshot road: " + name)
                    if rc == 0:
                        self.assertIn("schema_version", json.loads(out))
                    out, rc, _ = endpoint.probe("findings")
                    self.assertEqual("ok" if rc == 0 else out, findings_road, "findings road: " + name)

    def test_request_bytes_on_the_wire(self):
        with StandIn() as endpoint:
            endpoint.probe("snapshot")
            endpoint.probe("findings")
            endpoint.probe("findings", "0")
            endpoint.probe("findings", "4294967295")
            records = endpoint.records()
        self.assertEqual(records[0]["header_hex"],
                         "4c4b5549" "0100" "0100" "0000000000000000" "0100000000000000" "00000000")
        self.assertEqual(records[0]["body_hex"], "")
        self.assertEqual([r["kind"] for r in records], [1, 4, 4, 4])
        self.assertEqual([r["body"] for r in records[1:]],
                         ["{}", '{"max_findings":0}', '{"max_findings":4294967295}'])
        self.assertEqual(records[1]["header_hex"][-8:], "02000000")


class ControlRoads(unittest.TestCase):
    def test_each_request_reads_only_its_own_reply(self):
        accepted = reply(2, body_file=data("scan-accepted.json"))
        progress = reply(5, body_file=data("scan-progress.json"))
        cases = [
            # request, reply, outcome
            (("start", "/srv/data", "--directory"), accepted, "ok"),
            (("start", "/srv/data"), progress, "refused"),
            (("start", "/srv/data"), reply(3, {"class": "denied"}), "refused"),
            (("start", "/srv/data"), reply(2, {"job_id": "j", "accepted_at": "2026-01-01T00:00:00Z",
                                               "extra": 1}), "incompatible"),
            (("start", "/srv/data"), reply(2, "", header={"magic": "XKUI"}), "refused"),
            (("start", "/srv/data"), reply(2, body_file=data("scan-accepted.json"), close_after=30),
             "refused"),
            (("progress", "j-1"), progress, "ok"),
            (("progress", "j-1"), reply(5, "{}"), "incompatible"),
            (("progress", "j-1"), reply(3, {"class": "unidentified"}), "refused"),
            (("progress", "j-1"), reply(8, "{}"), "refused"),
            (("progress", "j-1"), reply(2, body_file=data("scan-accepted.json")), "refused"),
            (("cancel", "j-1"), reply(7, ""), "ok"),
            (("cancel", "j-1"), reply(7, "anything at all"), "ok"),
            (("cancel", "j-1"), reply(6, ""), "refused"),
            (("cancel", "j-1"), reply(3, {"class": "denied"}), "refused"),
            (("cancel", "j-1"), reply(7, "", close_after=27), "refused"),
        ]
        script = {"start": [], "progress": [], "cancel": []}
        for request, answer, _ in cases:
            script[request[0]].append(answer)
        with StandIn({"control": script}) as endpoint:
            for request, answer, outcome in cases:
                out, rc, _ = endpoint.probe(*request)
                self.assertEqual("ok" if rc == 0 else out, outcome, "%s with %s" % (request, answer))
            starts = [r for r in endpoint.records() if r.get("kind") == 1]
        self.assertEqual(starts[0]["body"], '{"target":{"kind":"directory","path":"/srv/data"}}')
        self.assertEqual(starts[1]["body"], '{"target":{"kind":"file","path":"/srv/data"}}')

    def test_scan_paths_and_job_ids_are_escaped_not_judged(self):
        path = 'C:\\Data\\"quoted"\tcafé'
        with StandIn() as endpoint:
            out, rc, _ = endpoint.probe("start", path)
            self.assertEqual(rc, 0, out)
            endpoint.probe("start", "")
            endpoint.probe("progress", 'j"1')
            records = endpoint.records()
        self.assertEqual(bytes.fromhex(records[0]["body_hex"]).decode(),
                         '{"target":{"kind":"file","path":"C:\\\\Data\\\\\\"quoted\\"\\tcafé"}}')
        self.assertEqual(records[1]["body"], '{"target":{"kind":"file","path":""}}')
        self.assertEqual(records[2]["body"], '{"job_id":"j\\"1"}')

    def test_reachability_opens_and_closes_without_a_frame(self):
        with StandIn() as endpoint:
            self.assertEqual(endpoint.probe("reach")[:2], ("ok", 0))
            self.assertEqual(endpoint.wait_for_records(1),
                             [{"pipe": "control", "event": "closed-without-frame"}])


class OpenFailures(unittest.TestCase):
    REQUESTS = [("snapshot",), ("findings",), ("reach",), ("start", "/x"), ("progress", "j"),
                ("cancel", "j")]

    def test_no_socket_files_is_no_endpoint_everywhere(self):
        with tempfile.TemporaryDirectory() as empty:
            for request in self.REQUESTS:
                self.assertEqual(run_probe(empty, *request)[:2], ("no-endpoint", 1), request)
            self.assertEqual(run_probe(os.path.join(empty, "missing"), "snapshot")[0], "no-endpoint")

    def test_a_stale_socket_file_is_no_endpoint(self):
        with tempfile.TemporaryDirectory() as directory:
            for name in ("larkspire-ui", "larkspire-control"):
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.bind(os.path.join(directory, name))
                s.close()
            for request in self.REQUESTS:
                self.assertEqual(run_probe(directory, *request)[:2], ("no-endpoint", 1), request)

    def test_a_busy_pipe_refuses_the_status_road_at_once_and_the_control_road_after_retrying(self):
        with StandIn({"mode": "busy"}) as endpoint:
            endpoint.wait_until_busy()
            out, rc, err = endpoint.probe("snapshot")
            self.assertEqual((out, rc, err), ("refused", 1, ""))
            out, rc, err = endpoint.probe("reach")
            self.assertEqual((out, rc), ("refused", 1))
            self.assertEqual(err, BUSY_LINE)


# Run on their own, as the CTest test endpoint_socket_roads_as_nobody (see main).
class AsNobody(unittest.TestCase):
    def test_a_directory_the_client_may_not_enter_is_denied(self):
        with tempfile.TemporaryDirectory() as directory:
            os.chmod(directory, 0o700)
            with StandIn(directory=directory) as endpoint:
                for request in OpenFailures.REQUESTS:
                    out, rc, _ = endpoint.probe(*request, as_nobody=True)
                    self.assertEqual((out, rc), ("denied", 1), request)

    def test_an_endpoint_of_another_account_is_not_read(self):
        with tempfile.TemporaryDirectory() as directory:
            os.chmod(directory, 0o777)
            with StandIn(directory=directory, as_nobody=True) as endpoint:
                out, rc, err = endpoint.probe("snapshot")
                self.assertEqual((out, rc), ("refused", 1))
                self.assertEqual(err, "larkspire-desktop: untrusted endpoint at %s/larkspire-ui "
                                      "(uid 65534); not reading it\n" % directory)
                out, rc, err = endpoint.probe("reach")
                self.assertEqual((out, rc), ("refused", 1))
                self.assertIn("untrusted endpoint at %s/larkspire-control" % directory, err)
                self.assertNotIn("busy", err)
                # The same account is trusted.
                out, rc, _ = endpoint.probe("snapshot", as_nobody=True)
                self.assertEqual(rc, 0, out)
                # Nothing was sent to the untrusted peer: it saw two silent
                # connections. Each connection is recorded on its own thread,
                # so the order of the records is not the order of the calls.
                self.assertCountEqual([r.get("kind", r.get("event")) for r in endpoint.wait_for_records(3)],
                                      ["closed-without-frame", "closed-without-frame", 1])


class Lifecycle(unittest.TestCase):
    def test_a_silent_endpoint_holds_the_caller_until_it_goes(self):
        with StandIn({"status": {"snapshot": {"hold": True}}}) as endpoint:
            env = dict(os.environ, LARKSPIRE_PIPE_DIR=endpoint.dir)
            caller = subprocess.Popen([PROBE, "snapshot"], env=env, stdout=subprocess.PIPE, text=True)
            with self.assertRaises(subprocess.TimeoutExpired):
                caller.wait(timeout=0.5)
            endpoint.stop()
            out, _ = caller.communicate(timeout=DEADLINE)
            self.assertEqual((out.strip(), caller.returncode), ("refused", 1))

    def test_an_endpoint_silent_for_a_phase_answers_its_waiting_callers_once_it_moves_on(self):
        phases = [{"status": {"snapshot": {"hold_until_next": True, "kind": 3,
                                            "body": {"class": "denied"}}}},
                  {}]
        with StandIn({"phases": phases}) as endpoint:
            env = dict(os.environ, LARKSPIRE_PIPE_DIR=endpoint.dir)
            caller = subprocess.Popen([PROBE, "snapshot"], env=env, stdout=subprocess.PIPE, text=True)
            wait_until("the read to be held",
                       lambda: [r for r in endpoint.records() if r.get("event") == "held"])
            with self.assertRaises(subprocess.TimeoutExpired):
                caller.wait(timeout=0.5)
            endpoint.process.send_signal(signal.SIGUSR1)
            out, _ = caller.communicate(timeout=DEADLINE)
            # The held caller gets the silent phase's own reply; a new one the next phase's.
            self.assertEqual((out.strip(), caller.returncode), ("denied", 1))
            out, rc, _ = endpoint.probe("snapshot")
            self.assertEqual(rc, 0, out)

    def test_phases_flap_between_absent_healthy_and_refusing(self):
        phases = {"phases": [{"mode": "absent"}, {"mode": "serve"}, {"mode": "refuse"},
                             {"mode": "absent"}]}
        with StandIn(phases, expect_sockets=False) as endpoint:
            endpoint.wait_until_it_takes_signals()
            self.assertEqual(endpoint.probe("snapshot")[0], "no-endpoint")
            endpoint.process.send_signal(signal.SIGUSR1)
            endpoint.wait_for_sockets(True)
            self.assertEqual(endpoint.probe("snapshot")[1], 0)
            endpoint.process.send_signal(signal.SIGUSR1)
            wait_until("the refusing phase", lambda: endpoint.probe("snapshot")[0] == "refused")
            self.assertEqual(endpoint.probe("findings")[0], "refused")
            endpoint.process.send_signal(signal.SIGUSR1)
            endpoint.wait_for_sockets(False)
            self.assertEqual(endpoint.probe("reach")[0], "no-endpoint")

    def test_timed_phases_move_on_by_themselves(self):
        # The first phase is long enough for one probe on a loaded machine;
        # the second comes without a signal.
        phases = {"phases": [{"duration_ms": 3000, "status": {"snapshot": reply(3, {"class": "denied"})}},
                             {"status": {}}]}
        with StandIn(phases) as endpoint:
            self.assertEqual(endpoint.probe("snapshot")[0], "denied")
            wait_until("the second phase", lambda: endpoint.probe("snapshot")[1] == 0)

    def test_stopping_removes_the_sockets(self):
        with StandIn() as endpoint:
            endpoint.stop()
            self.assertEqual(endpoint.process.returncode, 0)
            self.assertFalse(os.path.exists(os.path.join(endpoint.dir, "larkspire-ui")))
            self.assertFalse(os.path.exists(os.path.join(endpoint.dir, "larkspire-control")))


class Demo(unittest.TestCase):
    def test_the_demo_fills_every_section_and_runs_scans(self):
        with StandIn() as endpoint:
            out, rc, _ = endpoint.probe("snapshot")
            self.assertEqual(rc, 0, out)
            snapshot = json.loads(out)
            self.assertEqual(snapshot["schema_version"], "1.7")
            for section in ("agent", "service", "capabilities", "sensors", "identity", "network",
                            "detection", "queue", "spool", "store", "projection", "content",
                            "delivery", "loss"):
                self.assertTrue(snapshot.get(section), section)
            self.assertEqual(len(snapshot["capabilities"]["entries"]), 12)
            out, rc, _ = endpoint.probe("findings", "1")
            findings = json.loads(out)
            self.assertEqual((len(findings["findings"]), findings["applied_limit"]), (1, 1))
            self.assertGreaterEqual(findings["omitted_by_limit"], 1)
            self.assertEqual(endpoint.probe("reach")[1], 0)
            out, rc, _ = endpoint.probe("start", "/home/user/Downloads", "--directory")
            job = json.loads(out)["job_id"]
            # Queued for its first 1.5 s, which a loaded machine may have spent.
            self.assertIn(json.loads(endpoint.probe("progress", job)[0])["state"], ("queued", "running"))
            self.assertEqual(endpoint.probe("cancel", job)[:2], ("ok", 0))
            progress = json.loads(endpoint.probe("progress", job)[0])
            self.assertEqual(progress["state"], "cancelled")
            self.assertIn("finished_at", progress)
            self.assertEqual(endpoint.probe("progress", "no-such-job")[0], "refused")
            self.assertEqual(endpoint.probe("cancel", "no-such-job")[0], "refused")


def raw_exchange(directory, pipe, kind, body):
    """One request frame on a fresh connection; the reply's kind and body, or None."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        s.settimeout(DEADLINE)
        s.connect(os.path.join(directory, pipe))
        s.sendall(b"LKUI" + struct.pack("<HHQQI", 1, kind, 0, 1, len(body)) + body)
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    if len(data) < 28:
        return None
    magic, version, reply_kind, _, _, length = struct.unpack("<4sHHQQI", data[:28])
    if magic != b"LKUI" or version != 1 or length != len(data) - 28:
        return None
    return reply_kind, json.loads(data[28:]) if length else None


class DemoAgainstOddRequests(unittest.TestCase):
    """Other tests script the stand-in with requests the program never sends."""

    def test_each_odd_request_gets_one_well_formed_error_reply(self):
        cases = [
            ("larkspire-ui", 4, b'{"max_findings":-3}'),
            ("larkspire-ui", 4, b'{"max_findings":4294967296}'),
            ("larkspire-ui", 4, b'{"max_findings":true}'),
            ("larkspire-ui", 4, b'{"max_findings":2.5}'),
            ("larkspire-ui", 4, b'[]'),
            ("larkspire-control", 1, b'{"target":5}'),
            ("larkspire-control", 1, b'[1]'),
            ("larkspire-control", 1, b'{"target":{"kind":"file"}}'),
            ("larkspire-control", 1, b'{"target":{"kind":"file","path":7}}'),
            ("larkspire-control", 1, b'{"target":{"kind":"link","path":"/x"}}'),
        ]
        with StandIn() as endpoint:
            for pipe, kind, body in cases:
                answer = raw_exchange(endpoint.dir, pipe, kind, body)
                self.assertIsNotNone(answer, body)
                self.assertEqual(answer[0], 3, body)
                self.assertEqual(answer[1]["class"], "incompatible", body)
            # The limits the program does send still read.
            for limit, shown in ((0, 0), (4294967295, 100)):
                answer = raw_exchange(endpoint.dir, "larkspire-ui", 4,
                                      b'{"max_findings":%d}' % limit)
                self.assertEqual((answer[0], answer[1]["applied_limit"]), (5, shown))
            answer = raw_exchange(endpoint.dir, "larkspire-control", 1,
                                  b'{"target":{"kind":"file","path":""}}')
            self.assertEqual(answer[0], 2)


class BusyStandIn(unittest.TestCase):
    def test_a_busy_stand_in_waits_instead_of_spinning(self):
        with StandIn({"mode": "busy"}) as endpoint:
            endpoint.wait_until_busy()
            used_before = cpu_seconds(endpoint.process.pid)
            time.sleep(2)
            used = cpu_seconds(endpoint.process.pid) - used_before
            # Spinning on the readable listeners burns a whole core (about 2 s here).
            self.assertLess(used, 1.0, "stand-in used %.2f s of processor in 2 s" % used)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid, encoding="ascii") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


@unittest.skipUnless(HYGIENE, "needs the descriptor hygiene program")
class Hygiene(unittest.TestCase):
    def test_many_mixed_requests_leave_no_descriptor_open(self):
        status = [reply(2, body_file=data("snapshot.json")), reply(3, {"class": "denied"}),
                  reply(3, {"class": "unidentified"}),
                  reply(3, {"class": "busy"}), reply(2, "", header={"magic": "LKUX"}),
                  reply(2, body_file=data("snapshot.json"), close_after=40), reply(2, close=True),
                  reply(5, body_file=data("findings.json")), reply(2, "", header={"length": 2 ** 21})]
        control = [reply(2, body_file=data("scan-accepted.json")),
                   reply(5, body_file=data("scan-progress.json")), reply(7, "x"), reply(3, {}),
                   reply(2, "", close_after=5), reply(9, ""), reply(2, "{}")]
        scenario = {"status": {"snapshot": status, "findings": status},
                    "control": {"start": control, "progress": control, "cancel": control}}
        with StandIn(scenario) as endpoint, StandIn({"mode": "busy"}) as busy:
            busy.wait_until_busy()
            env = dict(os.environ, LARKSPIRE_PIPE_DIR=endpoint.dir)
            # A few seconds' work; the wait ends well inside the test's TIMEOUT
            # (tools/probe/CMakeLists.txt), so the stand-ins are still stopped.
            done = subprocess.run([HYGIENE, busy.dir], env=env, capture_output=True, text=True,
                                  timeout=2 * DEADLINE)
        sys.stderr.write(done.stdout)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        outcomes = dict(line.split() for line in done.stdout.splitlines()[:-1])
        for outcome in ("ok", "refused", "denied", "incompatible", "no-endpoint", "unidentified"):
            self.assertIn(outcome, outcomes)


def main():
    """Runs every class but AsNobody, or with --as-nobody that one alone.
    The runs as the user nobody are a CTest test of their own so that, where
    they cannot run, CTest counts the skip (exit 77) with its reason."""
    as_nobody = "--as-nobody" in sys.argv
    if as_nobody:
        sys.argv.remove("--as-nobody")
        if not can_switch_user():
            print("skipped: " + ACT_AS_NOBODY, file=sys.stderr)
            sys.exit(77)
    names = [name for name, value in globals().items()
             if isinstance(value, type) and issubclass(value, unittest.TestCase)
             and (value is AsNobody) == as_nobody]
    unittest.main(defaultTest=names)


if __name__ == "__main__":
    main()
