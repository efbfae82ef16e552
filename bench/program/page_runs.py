"""What the figures that drive the real page share (bench_program.py and
revisits.py): the log line of the page's first read, the findings answers
the stand-in serves with the page script that waits for them, a window that
takes the focus, and the stand-in bridge of the minimal window."""
import datetime
import json
import os
import subprocess
import uuid
from importlib.machinery import SourceFileLoader

MARKER = "larkspire-desktop: get_status_snapshot -> "
FRAME_BODY_LIMIT = 1 << 20


def rich_finding(number, observed):
    """An ordinary rich finding: a technique mapping, two steps, one evidence id."""
    return {
        "schema_version": "1.0",
        "finding_id": "f-%06d" % number,
        "finding_code": "exec.encoded-ps.%d" % (number % 97),
        "rule_id": "r-ps-%03d" % (number % 211),
        "rule_revision": 3 + number % 5,
        "rule_content_hash": "sha256:%064x" % (0x5EED0000 + number),
        "observed_at": observed.isoformat(timespec="seconds").replace("+00:00", "Z"),
        "severity": ("informational", "low", "medium", "high", "critical")[number % 5],
        "confidence": "full" if number % 3 else "partial",
        "evidence_event_ids": [str(uuid.UUID(int=0x1A2B3C4D << 64 | number))],
        "explanation": [
            {"field": "process.command_line", "operator": "contains", "outcome": "true"},
            {"field": None, "operator": "within_window", "outcome": "unknown"},
        ],
        "evaluation_steps": 2,
        "attack": [{"technique_id": "T1059.001", "technique_name": "PowerShell",
                    "tactic": "execution", "confidence": "reviewed", "attack_release": "v15",
                    "taxonomy_state": "current"}],
    }


def findings_body(count=None):
    """A findings answer body of count rich findings, one a minute back from now;
    without a count, as many as fit a frame. Gives (body, count)."""
    now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
    compact = lambda value: json.dumps(value, separators=(",", ":")).encode()  # noqa: E731
    wrap = lambda items: (b'{"findings":[' + b",".join(items) + b'],"applied_limit":%d,'  # noqa: E731
                          b'"omitted_by_limit":0}' % len(items))
    items, size = [], len(wrap([]))
    while count is None or len(items) < count:
        item = compact(rich_finding(len(items), now - datetime.timedelta(minutes=len(items))))
        # The item, its comma and a digit more of the count at most.
        if count is None and size + len(item) + 2 > FRAME_BODY_LIMIT:
            break
        items.append(item)
        size += len(item) + 1
    body = wrap(items)
    assert len(body) <= FRAME_BODY_LIMIT
    return body, len(items)


def scenario_file(session, name, phase):
    path = os.path.join(session.top, name + ".json")
    with open(path, "w") as f:
        json.dump({"phases": [phase]}, f)
    return path


def latest(output, prefix, timeout=120):
    """The rest of the last line that starts with prefix, waiting for a first one."""
    output.wait_for(prefix, repr(prefix), timeout)
    with output.cond:
        lines = [line for line in output.lines if prefix in line]
    return lines[-1].split(prefix, 1)[1].split()


def serve_findings(session, args, count, name):
    """Starts the stand-in with a findings answer of count findings (None: the
    largest that fits a frame) and writes the page script NAME_page.js that
    waits for them. Gives (script path, findings, body)."""
    body, count = findings_body(count)
    findings = os.path.join(session.top, "findings.json")
    with open(findings, "wb") as f:
        f.write(body)
    # Only the findings are scripted: the snapshot is the demo's, which
    # changes on every read as a live endpoint's does.
    phase = {"status": {"findings": {"body_file": findings}}}
    session.standin(args.standin, scenario_file(session, name, phase), serving=True)
    script = os.path.join(session.top, f"{name}_page.js")
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), f"{name}_page.js")) as f:
        text = f.read().replace("EXPECTED", str(count))
    with open(script, "w") as f:
        f.write(text)
    return script, count, body


def other_window(session):
    """A small window beside the program's (which is 1000 x 760 at the top
    left of the 1280 x 800 screen), to take the focus while the program's
    window stays in view, as one behind another application's does."""
    session.start(["xmessage", "-geometry", "+1040+40", "elsewhere"],
                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return session.window("xmessage")


def bridge_script(args, session, findings=None):
    """A stand-in for the bridge in the minimal window: the page reads the
    demo's snapshot (as the program writes it for the page) and the findings
    answer body findings (by default none)."""
    demo = SourceFileLoader("standin_endpoint", args.standin).load_module().Demo()

    def page_json(record, body):
        return subprocess.run([args.contract, record], input=json.dumps(body).encode(),
                              capture_output=True, check=True).stdout.decode()
    snapshot = page_json("snapshot", demo.snapshot())
    findings = page_json("findings", findings or {"findings": [], "applied_limit": 100,
                                                  "omitted_by_limit": 0})
    path = os.path.join(session.top, "bridge.js")
    with open(path, "w") as f:
        f.write("(() => {\n"
                f"  const snapshot = JSON.parse({json.dumps(snapshot)});\n"
                f"  const findings = JSON.parse({json.dumps(findings)});\n"
                "  const answer = (value) => () => Promise.resolve(value);\n"
                "  const refuse = () => Promise.reject('busy');\n"
                "  const bridge = Object.freeze({ getStatusSnapshot: answer(snapshot),\n"
                "    getFindings: answer(findings), controlReachable: answer(true),\n"
                "    startScan: refuse, scanProgress: refuse, cancelScan: refuse,\n"
                "    pickScanTarget: refuse });\n"
                "  Object.defineProperty(window, '__larkspire', { value: bridge });\n"
                "})();\n")
    return path
