#!/usr/bin/python3
"""A stand-in for a Linux BBS running one door call on one node, the way real ones do.

It takes one caller on a loopback port, writes the caller's DOOR.SYS the BBS's own way, runs
the door command with the BBS's placeholders filled in and the caller wired as that BBS wires
a native door, and acts on the command's exit status: back at its main menu, it tells the
caller so and hangs up.

    standin_bbs.py BBS NODE NODES_DIR PORT_FILE OUTCOME_FILE -- DOOR_COMMAND...

BBS is one of the recipes of a BBS of no particular make (stdio, fd, tcp, tty: "{wiring}" in
DOOR_COMMAND is replaced by the TOLVEK_COM1 wiring of the recipe, and door.sys is written in
lower case with LF line ends to NODES_DIR/nodeN), or a BBS by name, each with its own drop
file, placeholders and way of starting the door:

    synchronet        %# node, %N node directory, %H a raw loopback socket, telnet removed
    synchronet-stdio  the caller on a pseudo-terminal in its default modes
    wwiv              %N node, %H the caller's own telnet socket, %R the path of door.sys,
                      which is written to the node's temp directory
    wwiv-stdio        the caller on a pseudo-terminal in its default modes
    mystic            %N node; the command line run by /bin/sh, the caller on stdio
    magicka           the command run as COMMAND NODE SOCKET, SOCKET its telnet socket
    door32            only a DOOR32.SYS, as Maximus NG writes one: comm type 2 and the
                      caller's own telnet socket on line 2; {node}, {door32} its path

The listening port is written to PORT_FILE once the BBS answers; OUTCOME_FILE receives the
command's exit status. Everything is bounded: the BBS gives up after 60 seconds.
"""
import fcntl
import os
import pty
import select
import socket
import subprocess
import sys
import termios
import time
import tty

DEADLINE = time.monotonic() + 60

# A DOOR.SYS as a BBS fills it in, line by line; each BBS changes what it writes otherwise.
COMMON_LINES = [
    "COM1:", "38400", "8", "{node}", "38400", "Y", "N", "Y", "Y",
    "JOHN DOE", "SPRINGFIELD, IL", "555-0100", "555-0199", "HUNTER2",
    "30", "42", "12/01/26", "3600", "60", "GR", "24", "N", "1,2,3", "1",
    "12/31/27", "17", "Z", "5", "9", "100", "1000", "01/01/70",
    "C:\\BBS", "C:\\BBS\\GEN", "Joe Sysop", "Johnny", "00:00", "Y", "N",
    "Y", "7", "0", "12/20/26", "00:00", "00:00", "50", "2", "100", "200",
    "Have fun", "3", "12"]


def drop_layout(name, directory, line_end, changes):
    return {"name": name, "directory": directory, "line_end": line_end, "changes": changes}


GENERIC = drop_layout("door.sys", "node{node}", "\n", {})
LAYOUTS = {
    # The alias on line 10; record locking (line 40) on; line 42 the caller's minute bank.
    "synchronet": drop_layout("DOOR.SYS", "node{node}", "\n",
                              {10: "DARK KNIGHT", 36: "DARK KNIGHT", 40: "Y", 42: "15"}),
    # COM1 without a colon; the real name; no record locking, so the node shows as 0.
    # Written to the node's temp directory, where the gate does not look: %R names it.
    "wwiv": drop_layout("door.sys", "wwiv/e/{node}/temp", "\n", {1: "COM1", 40: "N"}),
    "mystic": drop_layout("DOOR.SYS", "temp{node}", "\r\n", {}),
    # Lines it leaves empty: the reads after them take later lines.
    "magicka": drop_layout("door.sys", "node{node}", "\r\n",
                           {23: "", 24: "", 25: "", 27: "", 33: "", 34: ""}),
}


def write_drop_file(layout, nodes_dir, node):
    lines = list(COMMON_LINES)
    for number, text in layout["changes"].items():
        lines[number - 1] = text
    node_dir = os.path.join(nodes_dir, layout["directory"].format(node=node))
    os.makedirs(node_dir, exist_ok=True)
    text = "".join(line.format(node=node) + layout["line_end"] for line in lines)
    path = os.path.join(node_dir, layout["name"])
    with open(path, "w", newline="") as f:
        f.write(text)
    return path


def listen_loopback():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(max(1, DEADLINE - time.monotonic()))
    return server


def loopback_pair():
    """Both ends of a fresh connection on loopback."""
    server = listen_loopback()
    near = socket.create_connection(server.getsockname())
    far, _ = server.accept()
    server.close()
    return near, far


def bridge(a_read, a_write, b_read, b_write, door):
    """Moves bytes both ways until a side closes, or the door has ended and nothing is
    left to move (the door's last words are passed on before the BBS speaks again)."""
    while time.monotonic() < DEADLINE:
        ready, _, _ = select.select([a_read, b_read], [], [], 0.05)
        if not ready and door.poll() is not None:
            return
        for fd in ready:
            try:
                data = os.read(fd, 4096)
            except OSError:
                data = b""
            if not data:
                return
            try:
                os.write(b_write if fd == a_read else a_write, data)
            except OSError:
                return


def become_session_leader():
    """In the door's process: a session of its own with the pty on stdin as its
    controlling terminal, as forkpty() leaves a child."""
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


def run_on_default_pty(command, cfd):
    """The door on a pseudo-terminal in the modes a new one has (echo, canonical input,
    CR to LF, LF to CR LF, signals), bridged to the caller."""
    master, slave = pty.openpty()
    door = subprocess.Popen(command, stdin=slave, stdout=slave,
                            preexec_fn=become_session_leader)
    bridge(cfd, cfd, master, master, door)
    os.close(slave)
    return door, master


def run_connect_back(command, cfd):
    door_port = listen_loopback()
    door = subprocess.Popen(command(door_port.getsockname()[1]), stdin=subprocess.DEVNULL)
    link, _ = door_port.accept()
    bridge(cfd, cfd, link.fileno(), link.fileno(), door)
    return door, link


def run_generic(recipe, template, caller):
    def command(wiring):
        return [part.replace("{wiring}", wiring) for part in template]

    cfd = caller.fileno()
    if recipe == "stdio":
        return subprocess.Popen(command("stdio"), stdin=cfd, stdout=cfd), None
    if recipe == "fd":
        os.dup2(cfd, 3, inheritable=True)
        return subprocess.Popen(command("fd:3"), stdin=subprocess.DEVNULL, pass_fds=(3,)), None
    if recipe == "tcp":
        return run_connect_back(lambda port: command("tcp:127.0.0.1:%d" % port), cfd)
    if recipe == "tty":
        # The BBS's end of a null-modem pair. Its own hold on the slave is kept until the
        # door has ended: with no slave open at all (before the door opens the device, or
        # between two programs of the door script) a read of the master fails with EIO,
        # which is not a hang-up.
        master, slave = pty.openpty()
        tty.setraw(slave)
        door = subprocess.Popen(command("tty:%s,clocal" % os.ttyname(slave)),
                                stdin=subprocess.DEVNULL)
        bridge(cfd, cfd, master, master, door)
        os.close(slave)
        return door, master
    raise SystemExit("unknown recipe " + recipe)


def filled(template, values):
    out = []
    for part in template:
        for placeholder, value in values.items():
            part = part.replace(placeholder, str(value))
        out.append(part)
    return out


def run_named(bbs, template, caller, node, drop_path):
    cfd = caller.fileno()
    make, _, io = bbs.partition("-")
    if make == "synchronet":
        values = {"%#": node, "%N": os.path.dirname(drop_path)}
        if io == "stdio":
            return run_on_default_pty(filled(template, values), cfd)
        # Synchronet speaks telnet with the caller itself and gives the door the bytes.
        near, far = loopback_pair()
        values["%H"] = far.fileno()
        door = subprocess.Popen(filled(template, values), stdin=subprocess.DEVNULL,
                                pass_fds=(far.fileno(),))
        far.close()
        bridge(cfd, cfd, near.fileno(), near.fileno(), door)
        return door, near
    if make == "wwiv":
        values = {"%N": node, "%H": cfd, "%R": drop_path}
        if io == "stdio":
            return run_on_default_pty(filled(template, values), cfd)
        return subprocess.Popen(filled(template, values), stdin=subprocess.DEVNULL,
                                pass_fds=(cfd,)), None
    if make == "mystic":
        line = " ".join(filled(template, {"%N": node}))
        return subprocess.Popen(["/bin/sh", "-c", line], stdin=cfd, stdout=cfd), None
    if make == "magicka":
        return subprocess.Popen(template + [str(node), str(cfd)], stdin=subprocess.DEVNULL,
                                pass_fds=(cfd,)), None
    raise SystemExit("unknown BBS " + bbs)


def write_door32(nodes_dir, node, handle):
    """DOOR32.SYS as a BBS with a telnet caller writes it, CR LF."""
    node_dir = os.path.join(nodes_dir, "door32", "node%d" % node)
    os.makedirs(node_dir, exist_ok=True)
    lines = ["2", str(handle), "38400", "Stand-in BBS 1.0", "17", "John Doe", "Johnny", "30",
             "60", "1", str(node)]
    path = os.path.join(node_dir, "DOOR32.SYS")
    with open(path, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))
    return path


def run_door32(template, caller, node, nodes_dir):
    cfd = caller.fileno()
    path = write_door32(nodes_dir, node, cfd)
    return subprocess.Popen(filled(template, {"{node}": node, "{door32}": path}),
                            stdin=subprocess.DEVNULL, pass_fds=(cfd,)), None


def main():
    split = sys.argv.index("--")
    bbs, node, nodes_dir, port_file, outcome_file = sys.argv[1:split]
    template = sys.argv[split + 1:]
    node = int(node)

    server = listen_loopback()
    with open(port_file + ".new", "w") as f:
        f.write(str(server.getsockname()[1]))
    os.rename(port_file + ".new", port_file)
    caller, _ = server.accept()

    if bbs == "door32":
        door, _ = run_door32(template, caller, node, nodes_dir)
        layout = drop_path = None
    else:
        layout = LAYOUTS.get(bbs.partition("-")[0])
        drop_path = write_drop_file(layout or GENERIC, nodes_dir, node)
    if bbs == "door32":
        pass
    elif layout:
        door, _ = run_named(bbs, template, caller, node, drop_path)
    else:
        door, _ = run_generic(bbs, template, caller)
    try:
        status = door.wait(timeout=max(1, DEADLINE - time.monotonic()))
    except subprocess.TimeoutExpired:
        door.kill()
        status = door.wait()
    with open(outcome_file, "w") as f:
        f.write(str(status))
    try:
        caller.sendall(b"\r\n[BBS] Back at the main menu.\r\n")
    except OSError:
        pass
    caller.close()


if __name__ == "__main__":
    main()
