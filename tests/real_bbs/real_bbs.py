"""What the real-BBS calls share: the snapshot and its cached build, the recipe lines read
from doc/integration.md, the gate laid out as the doc's layout in a scratch directory, a
network namespace of the test's own, and the table of whole calls."""

import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from caller import CallFailed

SKIP = 77  # ctest's SKIP_RETURN_CODE
HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.dirname(os.path.dirname(HERE))
LAYOUT = "/srv/bbs"  # the root of the doc's layout, put in the scratch directory
PASSWORD = "swordfish"
INSIDE = "TOLVEK_REAL_BBS_INSIDE"


def skip(reason):
    print(f"skipped: {reason}")
    sys.exit(SKIP)


def sources_dir():
    sources = os.environ.get("TOLVEK_BBS_SOURCES", "")
    if not sources:
        skip("TOLVEK_BBS_SOURCES names no directory of BBS source snapshots")
    if not os.path.isdir(sources):
        skip(f"TOLVEK_BBS_SOURCES={sources} is not a directory")
    return os.path.abspath(sources)


def snapshot(sources, prefix):
    names = sorted(n for n in os.listdir(sources) if n.startswith(prefix) and n.endswith(".tar.gz"))
    if not names:
        skip(f"no {prefix}*.tar.gz in {sources}")
    return names[-1][: -len(".tar.gz")]


def cache_root():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "tolvek", "real-bbs")


def first_line(command):
    try:
        out = subprocess.run(command, capture_output=True, text=True, timeout=30).stdout
    except OSError:
        return "none"
    return re.sub(r"[^A-Za-z0-9.]+", "-", out.strip().splitlines()[0] if out.strip() else "none")


def cached_build(script, sources, key, timeout):
    """Runs a build script into CACHE/KEY once (under a lock, so runs at the same time wait for
    one build); returns the directory."""
    root = cache_root()
    os.makedirs(root, exist_ok=True)
    target = os.path.join(root, key)
    with open(target + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.exists(os.path.join(target, "done")):
            started = time.monotonic()
            print(f"building {key} into {target} (once; later runs take it from there)")
            result = subprocess.run(["sh", os.path.join(HERE, script), sources, target], timeout=timeout)
            if result.returncode != 0:
                log = os.path.join(target, "build.log")
                tail = open(log, errors="replace").read()[-3000:] if os.path.exists(log) else ""
                raise SystemExit(f"the build of {key} failed:\n{tail}")
            print(f"built {key} in {time.monotonic() - started:.0f} s")
    return target


def in_own_network():
    """Runs the rest of this program in a network namespace that has only loopback (and a
    PID namespace, so that every process it starts is listed in its /proc and goes with it)."""
    if os.environ.get(INSIDE):
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        return
    if shutil.which("unshare") is None or shutil.which("ip") is None:
        skip("unshare and ip (util-linux, iproute2) are needed for a network of the test's own")
    command = ["unshare", "--net", "--pid", "--fork", "--mount-proc"]
    if os.geteuid() != 0:
        command.insert(1, "--map-root-user")
    env = dict(os.environ, **{INSIDE: "1"})
    result = subprocess.run(command + [sys.executable] + sys.argv, env=env)
    sys.exit(result.returncode if result.returncode >= 0 else 1)


# -- doc/integration.md ------------------------------------------------------------------------
def doc_section(title):
    text = open(os.path.join(PROJECT, "doc", "integration.md"), encoding="utf-8").read()
    found = re.search(r"^### " + re.escape(title) + r"\n(.*?)(?=^##)", text, re.S | re.M)
    if not found:
        raise SystemExit(f"doc/integration.md has no section ### {title}")
    return found.group(1)


def doc_blocks(title):
    """The code blocks of the doc's section for a BBS, in order."""
    return [b.strip("\n") for b in re.findall(r"^```[a-z]*\n(.*?)^```", doc_section(title), re.S | re.M)]


# -- the gate, laid out as the doc lays it out ---------------------------------------------------
DOOR = r"""#!/bin/bash
# The door behind the gate: says it was reached and waits for a key, on the socket named on
# its command line (as a DOOR32 door is given one) or else on standard input and output.
fd=1
in=0
if [[ ${1:-} =~ ^[0-9]+$ ]] && { true >&"$1"; } 2>/dev/null; then fd=$1; in=$1; fi
printf '\r\n[door] the game has started: %s\r\n[door] press a key\r\n' "$*" >&"$fd"
IFS= read -r -s -n 1 -t 30 key <&"$in"
printf '\r\n[door] the game is over\r\n' >&"$fd"
"""


class Layout:
    """The doc's layout (/srv/bbs/...) under a scratch directory, with the project's gate."""

    def __init__(self, tolvek):
        self.scratch = tempfile.mkdtemp(prefix="tolvek-real-bbs-")
        self.root = os.path.join(self.scratch, "srv", "bbs")
        self.gate = os.path.join(self.root, "doors", "gate")
        self.nodes = os.path.join(self.root, "nodes")
        self.door = os.path.join(self.root, "doors", "game", "run")
        self.console = os.path.join(self.scratch, "run", "tolvek")
        self.log = os.path.join(self.gate, "gate.log")
        self.tolvek = os.path.abspath(tolvek)
        for d in (self.gate, self.nodes, os.path.dirname(self.door)):
            os.makedirs(d)
        recipes = os.path.join(PROJECT, "doc", "recipes")
        for name in ("gate-door.sh", "GATE.TXT", "GATE.TXTG"):
            shutil.copy(os.path.join(recipes, name), self.gate)
        subprocess.run(["sh", os.path.join(PROJECT, "tools", "make-node-configs.sh"), "-o",
                        self.gate, os.path.join(recipes, "node-template.cnf"), "4"],
                       check=True, stdout=subprocess.DEVNULL)
        with open(self.door, "w") as f:
            f.write(DOOR)
        os.chmod(self.door, 0o755)

    def local(self, text):
        """A line of the doc with the layout's root moved to the scratch directory."""
        return text.replace(LAYOUT, self.root)

    def settings(self):
        """The script's settings for this layout (the doc's defaults, moved)."""
        return {"GATE_DIR": self.gate, "NODES_DIR": self.nodes, "DOOR": self.door,
                "CONSOLE_DIR": self.console, "TOLVEK": self.tolvek}

    def gate_mode(self, node, mode):
        path = os.path.join(self.gate, f"node{node}.cnf")
        lines = open(path, newline="").read().split("\n")
        lines[7] = str(mode) + ("\r" if lines[7].endswith("\r") else "")
        open(path, "w", newline="").write("\n".join(lines))

    def log_lines(self):
        return open(self.log).read().splitlines() if os.path.exists(self.log) else []

    def remove(self):
        shutil.rmtree(self.scratch, ignore_errors=True)


# -- processes -----------------------------------------------------------------------------------
def processes():
    """(pid, command line) of every process in this PID namespace but this one."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in (os.getpid(), 1):
            continue
        try:
            cmd = open(f"/proc/{entry}/cmdline", "rb").read().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        if cmd:
            found.append((int(entry), cmd.strip()))
    return found


def gate_processes(layout):
    """The gate's processes still running: tolvek, the script, the door."""
    names = (layout.tolvek, "gate-door.sh", layout.door)
    return [(p, c) for p, c in processes() if any(n in c for n in names)]


def wait_no_gate_processes(layout, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        left = gate_processes(layout)
        if not left:
            return []
        time.sleep(0.2)
    return gate_processes(layout)


def stop(process, seconds=10):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(seconds)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def answer(c, answers, until, seconds=60):
    """Answers the BBS's questions, each (pattern, reply) as often as it comes, until `until`
    shows (at most `seconds`)."""
    deadline = time.monotonic() + seconds
    pattern = "|".join(f"(?P<a{i}>{p})" for i, (p, _) in enumerate(answers)) + f"|(?P<end>{until})"
    while time.monotonic() < deadline:
        found = c.expect(pattern, max(1, deadline - time.monotonic()))
        if found.group("end") is not None:
            return
        which = next(k for k, v in found.groupdict().items() if v is not None)
        c.send(answers[int(which[1:])][1], 0.2)
    raise CallFailed(f"no {until!r} within {seconds} s; the caller saw last:\n" + c.text()[-800:])


# -- the table of whole calls --------------------------------------------------------------------
class Table:
    """Runs each case, counts what failed, prints a line for each."""

    def __init__(self):
        self.failed = []

    def case(self, name, fn):
        started = time.monotonic()
        try:
            fn()
        except (CallFailed, AssertionError) as e:
            self.failed.append(name)
            print(f"FAILED {name} ({time.monotonic() - started:.1f} s): {e}")
            return
        print(f"ok     {name} ({time.monotonic() - started:.1f} s)")

    def finish(self):
        if self.failed:
            print(f"{len(self.failed)} failed: {', '.join(self.failed)}")
            sys.exit(1)
        sys.exit(0)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def clean_up(layout, table):
    if table.failed:
        print("gate.log:\n" + "\n".join(layout.log_lines()))
        for n in range(1, 5):
            drop = os.path.join(layout.nodes, f"node{n}", "DOOR.SYS")
            if os.path.exists(drop):
                print(f"node {n}'s last DOOR.SYS: " + " | ".join(open(drop).read().splitlines()))
    if os.environ.get("TOLVEK_REAL_BBS_KEEP"):
        print(f"kept {layout.scratch}")
    else:
        layout.remove()


def whole_calls(bbs, layout, table, door32=None):
    """The table of whole calls through the gate. `bbs` starts a call at door `n` of its menu
    (call_door), knows its menu again after the door (back_at_menu) and waits for its own
    node of the call to end (wait_nodes_ended). Door 1 is the gate on the doc's line; door
    `door32`, when given, the gate started from DOOR32.SYS alone."""

    def ending_logged(before, words):
        # The script logs once tolvek has ended, which after a hang-up may be a moment later.
        left = wait_no_gate_processes(layout)
        lines = layout.log_lines()[before:]
        check(len(lines) == 1 and words in lines[0], f"gate.log after the call: {lines}")
        check(not left, f"left running: {left}")
        bbs.wait_nodes_ended()

    def right_password(door):
        def case():
            before = len(layout.log_lines())
            c = bbs.call_door(door)
            c.expect(r"Please enter password: ")
            c.line(PASSWORD)
            c.expect(r"Welcome! On to the game\.\.\.")
            c.expect(r"\[door\] the game has started: ")
            c.expect(r"\[door\] press a key")
            c.send("x")
            c.expect(r"\[door\] the game is over")
            bbs.back_at_menu(c)
            c.hang_up()
            ending_logged(before, "passed the gate")
        return case

    def refused(answer, mode):
        def case():
            layout.gate_mode(1, mode)
            try:
                before = len(layout.log_lines())
                c = bbs.call_door(1)
                answer(c)
                c.expect(r"Returning to My Little BBS\.")
                bbs.back_at_menu(c)
                c.hang_up()
                check("[door]" not in c.text(), "the door ran")
                ending_logged(before, "back to the BBS: refused")
            finally:
                layout.gate_mode(1, 2)
        return case

    def five_wrong(c):
        for _ in range(5):
            c.expect(r"Please enter password: ")
            c.line("fishsword")

    def answer_n(c):
        c.expect(r"Do you wish to continue")
        c.line("n")

    phase_prompt = {"the gate text": r"This door is guarded", "the password": r"Please enter password: ",
                    "the question": r"Do you wish to continue", "the door": r"\[door\] press a key"}

    def hang_up_at(phase, mode=2):
        def case():
            layout.gate_mode(1, mode)
            try:
                before = len(layout.log_lines())
                c = bbs.call_door(1)
                if phase == "the door":
                    c.expect(r"Please enter password: ")
                    c.line(PASSWORD)
                c.expect(phase_prompt[phase])
                c.hang_up()
                ending_logged(before, "passed the gate" if phase == "the door" else "back to the BBS")
            finally:
                layout.gate_mode(1, 2)
        return case

    table.case("right password: the door reaches the caller, then the BBS", right_password(1))
    table.case("five wrong passwords: back at the BBS", refused(five_wrong, 2))
    table.case("N to the question: back at the BBS", refused(answer_n, 1))
    table.case("hang-up during the gate text", hang_up_at("the gate text"))
    table.case("hang-up at the password", hang_up_at("the password"))
    table.case("hang-up at the question", hang_up_at("the question", mode=1))
    table.case("hang-up in the door behind the gate", hang_up_at("the door"))
    if door32:
        table.case("DOOR32.SYS only: right password, the door, the BBS", right_password(door32))
