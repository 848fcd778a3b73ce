"""ENiGMA½: installed from its snapshot, set up from scratch, the gate as a door of its doors
menu with the doc's own lines, and whole calls over telnet."""

import os
import pty
import re
import select
import shutil
import subprocess
import time

import real_bbs
from caller import Caller

PORT = 8888  # the telnet port of a new configuration
USER, USER_PASSWORD = "caller1", "zebra123"


def build(sources):
    name = real_bbs.snapshot(sources, "enigma-bbs-")
    key = "-".join([name, real_bbs.first_line(["node", "--version"])])
    return real_bbs.cached_build("enigma-build.sh", sources, key, timeout=3600)


def answer_on_a_terminal(command, cwd, answers, seconds=60):
    """Runs `command` on a pseudo-terminal, typing each answer once its question shows."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.execvp(command[0], command)
    seen = b""
    deadline = time.monotonic() + seconds
    pending = list(answers)
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([fd], [], [], 0.2)
            if ready:
                try:
                    data = os.read(fd, 65536)
                except OSError:
                    data = b""
                if not data:
                    break
                seen += data
            if pending and re.search(pending[0][0], re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", seen)):
                os.write(fd, pending.pop(0)[1])
                seen = b""
    finally:
        os.close(fd)
        _, status = os.waitpid(pid, 0)
    if pending or os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{' '.join(command)} stopped at {pending[:1]}: {seen[-500:]!r}")


class Enigma:
    def __init__(self, build_dir, layout):
        self.layout = layout
        self.home = os.path.join(layout.scratch, "enigma-bbs")
        self.daemon = None
        tree = os.path.join(build_dir, "enigma-bbs")
        shutil.copytree(tree, self.home, symlinks=True, ignore=shutil.ignore_patterns("node_modules"))
        os.symlink(os.path.join(tree, "node_modules"), os.path.join(self.home, "node_modules"))
        for d in ("logs", "db"):  # made by ENiGMA at its first start; the user is made before
            os.makedirs(os.path.join(self.home, d), exist_ok=True)
        # The sysop's questions, each answered with its default.
        enter = [(rb"Configuration path:", b"\r"), (rb"BBS name:", b"\r"),
                 (rb"First message conference:", b"\r"), (rb"Conference description:", b"\r"),
                 (rb"First area in message conference:", b"\r"), (rb"Area description:", b"\r"),
                 (rb"Logging level:", b"\r")]
        answer_on_a_terminal(["node", "oputil.js", "config", "new"], self.home,
                             [(rb"Create a new configuration\?", b"y\r")] + enter)
        self.menus = os.path.join(self.home, "config", "menus")
        self._shorter_logon()
        subprocess.run(["node", os.path.join(real_bbs.HERE, "enigma-user.js"), USER, USER_PASSWORD],
                       cwd=self.home, check=True, timeout=60, stdout=subprocess.DEVNULL)

    def _menu_file(self, part):
        names = [n for n in os.listdir(self.menus) if n.endswith(f"-{part}.hjson")]
        return os.path.join(self.menus, names[0])

    def _shorter_logon(self):
        # From the welcome screen straight to the main menu: no last callers, who is on, one
        # liners or new scan, which would only lengthen each call.
        path = self._menu_file("login")
        text = open(path).read()
        at = text.index("fullLoginSequenceLoginArt: {")
        text = text[:at] + text[at:].replace("next: fullLoginSequenceLastCallers", "next: mainMenu", 1)
        open(path, "w").write(text)

    def doors(self, door_block, command_block):
        """The doc's door and its menu command, put in the doors menu file as the doc says;
        the script's settings for this layout go in the door's env: map beside the doc's."""
        door = self.layout.local(door_block)
        settings = ", ".join(f'{k}: "{v}"' for k, v in self.layout.settings().items() if k != "DOOR")
        door = door.replace("env: {", "env: { " + settings + ",", 1)
        path = self._menu_file("doors")
        text = open(path).read()
        text = text.replace("menus: {", "menus: {\n" + door + "\n", 1)
        at = text.index("doorsMainMenu: {")
        sub = text.index("submit: [", at) + len("submit: [")
        text = text[:sub] + "\n" + command_block + "\n" + text[sub:]
        open(path, "w").write(text)

    def start(self):
        self.daemon = subprocess.Popen(["node", "main.js"], cwd=self.home,
                                       stdout=open(os.path.join(self.home, "main.out"), "w"),
                                       stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if self.daemon.poll() is not None:
                raise SystemExit("ENiGMA½ ended: " + open(os.path.join(self.home, "main.out")).read()[-2000:])
            try:
                Caller(PORT).hang_up()
                time.sleep(1)
                return
            except OSError:
                time.sleep(0.3)
        raise SystemExit("ENiGMA½ did not listen on its telnet port within 60 s")

    def stop(self):
        if self.daemon:
            real_bbs.stop(self.daemon)

    def wait_nodes_ended(self):
        pass  # ENiGMA½'s nodes are inside its one process

    def call_door(self, number):
        c = Caller(PORT)
        c.expect(r"lOGIN", 30)
        c.send("\r")
        c.expect(r"LOGIN")
        c.line(USER)
        c.line(USER_PASSWORD)
        real_bbs.answer(c, [(r"smash your keyboard", "x")], r"Main Menu")
        c.line("D")
        c.expect(r"Doors")
        c.line("GAME")
        return c

    def back_at_menu(self, c):
        c.expect(r"Doors", 30)


def run(tolvek):
    sources = real_bbs.sources_dir()
    build_dir = build(sources)
    real_bbs.in_own_network()
    layout = real_bbs.Layout(tolvek)
    door_block, command_block = real_bbs.doc_blocks("ENiGMA½")[:2]
    table = real_bbs.Table()
    bbs = None
    try:
        bbs = Enigma(build_dir, layout)
        bbs.doors(door_block, command_block)
        bbs.start()
        real_bbs.whole_calls(bbs, layout, table)
    finally:
        if bbs:
            bbs.stop()
        real_bbs.clean_up(layout, table)
    table.finish()
