"""WWIV: built from its snapshot, set up from scratch, the gate as a chain with the doc's own
command lines, and whole calls over telnet to wwivd."""

import json
import os
import shutil
import subprocess
import time

import real_bbs
from caller import Caller
from real_bbs import check

PORT = 2323
USER, USER_PASSWORD, SYSTEM_PASSWORD = "SYSOP ONE", "ZEBRA123", "SYSOP"
CHAIN_EDITOR_WIDTH = 79  # what WWIV's chain editor takes for a command line
MENU = r"\[General\]: "
CHAIN_PROMPT = r"Which Chain \("


def build(sources):
    name = real_bbs.snapshot(sources, "wwiv-")
    key = "-".join([name, real_bbs.first_line(["g++", "-dumpfullversion"]),
                    real_bbs.first_line(["cmake", "--version"])])
    return real_bbs.cached_build("wwiv-build.sh", sources, key, timeout=3600)


class Wwiv:
    def __init__(self, build_dir, layout):
        self.layout = layout
        self.home = os.path.join(layout.scratch, "wwiv")
        self.daemon = None
        shutil.copytree(os.path.join(build_dir, "install"), self.home)
        for name in ("bbs", "wwivd", "wwivconfig"):
            shutil.copy(os.path.join(build_dir, "bin", name), self.home)
        subprocess.run(["./wwivconfig", "--initialize"], cwd=self.home, check=True, timeout=60,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        for name in os.listdir(os.path.join(self.home, "inifiles")):
            shutil.copy(os.path.join(self.home, "inifiles", name), self.home)
        self._edit("data/wwivd.json", self._daemon_settings)
        self._edit("config.json", self._new_user_questions)

    def _edit(self, name, change):
        path = os.path.join(self.home, name)
        data = json.load(open(path))
        change(data)
        json.dump(data, open(path, "w"), indent=2)

    @staticmethod
    def _daemon_settings(data):
        # Telnet only, no look-ups of callers in public block lists, no blocking of loopback.
        w = data["wwivd"]
        w.update(telnet_port=PORT, ssh_port=-1, binkp_port=-1, http_port=-1, do_beginday_event=False)
        w["blocking"].update(auto_blocklist=False, use_dns_rbl=False, use_dns_cc=False,
                             use_badip_txt=False, use_goodip_txt=False, max_concurrent_sessions=4)

    @staticmethod
    def _new_user_questions(data):
        questions = data["config"]["newuser_config"]
        for k in questions:
            questions[k] = "unused"
        questions["use_real_name"] = "required"

    def chains(self, commands):
        """The chains, as the sysop enters them (exec mode DOOR32, the default)."""
        entries = [{"filename": self.layout.local(c), "description": f"Game {i + 1}",
                    "exec_mode": "none", "dir": "bbs", "ansi": True, "local_only": False,
                    "multi_user": True, "acs": "", "regby": [], "usage": 0,
                    "local_console_cp437": False, "pause": False}
                   for i, c in enumerate(commands)]
        json.dump({"version": 1, "chains": entries},
                  open(os.path.join(self.home, "data", "chains.json"), "w"), indent=2)

    def start(self):
        env = dict(os.environ, **self.layout.settings())
        self.daemon = subprocess.Popen(["./wwivd"], cwd=self.home, env=env,
                                       stdout=open(os.path.join(self.home, "wwivd.out"), "w"),
                                       stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            try:
                Caller(PORT).hang_up()
                time.sleep(1.5)  # the probe's own node ends
                return
            except OSError:
                time.sleep(0.2)
        raise SystemExit("wwivd did not listen on its telnet port within 20 s")

    def stop(self):
        if self.daemon:
            real_bbs.stop(self.daemon)

    def nodes_running(self):
        return [c for _, c in real_bbs.processes() if c.startswith("./bbs ")]

    def wait_nodes_ended(self, seconds=20):
        """Waits for WWIV's node of the last call to end (it is not the gate's to end, but a
        node left running would take the next call's place)."""
        deadline = time.monotonic() + seconds
        while self.nodes_running() and time.monotonic() < deadline:
            time.sleep(0.2)
        check(not self.nodes_running(), f"WWIV's node still runs: {self.nodes_running()}")

    # -- calls ------------------------------------------------------------------------------
    def new_user(self):
        c = Caller(PORT)
        c.expect(r"NN: ")
        c.line("NEW")
        answers = [(r"More\? \[Y/n/c\]", "c"), (r"Create a new user account", "Y"),
                   (r"How wide is your screen", "\r"), (r"How tall is your screen", "\r"),
                   (r"Name \(alias or real\)\s*:", USER + "\r"), (r"Real Name\s*:", "Sysop One\r"),
                   (r"Item to change or \[Q\]", "Q"), (r"different password", "Y"),
                   (r"enter a new password", USER_PASSWORD + "\r"), (r"PW: ", USER_PASSWORD + "\r")]
        real_bbs.answer(c, answers, r"Enter message now")
        c.line("The gate's own test.")
        c.line("/S")
        c.pump(3)
        c.hang_up()
        self.wait_nodes_ended()
        # The sysop's own first logon. On a caller's first call WWIV leaves DOOR.SYS line 17
        # (the last call's date) empty, and a DOS door reading a word there takes the next
        # line: Tolvek then reads no minutes and the caller's time has expired.
        c = self.log_on()
        c.hang_up()
        self.wait_nodes_ended()

    def log_on(self):
        c = Caller(PORT)
        c.expect(r"NN: ")
        c.line(USER)
        real_bbs.answer(c, [(r"PW: ", USER_PASSWORD + "\r"), (r"SY: ", SYSTEM_PASSWORD + "\r"),
                         (r"More\? \[Y/n/c\]", "c"), (r"Scan All Message Areas", "N")], MENU)
        return c

    def back_at_menu(self, c):
        c.expect(CHAIN_PROMPT, 30)
        c.send("Q")
        c.expect(MENU)

    def call_door(self, number):
        """A caller logs on and runs chain `number` from the chains menu ('.')."""
        c = self.log_on()
        c.send(".")
        c.expect(CHAIN_PROMPT)
        c.line(str(number))
        return c


def run(tolvek):
    sources = real_bbs.sources_dir()
    build_dir = build(sources)
    real_bbs.in_own_network()
    layout = real_bbs.Layout(tolvek)
    blocks = real_bbs.doc_blocks("WWIV")
    gate_line, door32_line = blocks[0], blocks[1]
    bbs = Wwiv(build_dir, layout)
    bbs.chains([gate_line, door32_line])
    table = real_bbs.Table()
    try:
        bbs.start()
        bbs.new_user()
        table.case("the chain lines fit WWIV's chain editor", lambda: fits(gate_line, door32_line))
        real_bbs.whole_calls(bbs, layout, table, door32=2)
    finally:
        bbs.stop()
        real_bbs.clean_up(layout, table)
    table.finish()


def fits(*lines):
    for line in lines:
        check(len(line) <= CHAIN_EDITOR_WIDTH, f"{len(line)} characters: {line}")


