#!/usr/bin/python3
"""A stand-in for a Linux BBS running one door call on one node, the way real ones do.

It takes one caller on a loopback port, writes the caller's drop file its own way (lower
case door.sys, LF line ends, in the node's directory), runs the door command from the
recipe with the caller wired as that recipe wires it, and acts on the script's exit
status: back at its main menu, it tells the caller so and hangs up.

    standin_bbs.py RECIPE NODE NODES_DIR PORT_FILE OUTCOME_FILE -- DOOR_COMMAND...

RECIPE is stdio, fd, tcp or tty. "{wiring}" in DOOR_COMMAND is replaced by the TOLVEK_COM1
wiring of the recipe. The listening port is written to PORT_FILE once the BBS answers;
OUTCOME_FILE receives the script's exit status. Everything is bounded: the BBS gives up
after 60 seconds.
"""
import os
import pty
import select
import socket
import subprocess
import sys
import time
import tty

DEADLINE = time.monotonic() + 60


def drop_file_lines(node):
    lines = ["COM1:", "38400", "8", str(node), "38400", "Y", "N", "Y", "Y",
             "JOHN DOE", "SPRINGFIELD, IL", "555-0100", "555-0199", "HUNTER2",
             "30", "42", "12/01/26", "3600", "60", "GR", "24", "N", "1,2,3", "1",
             "12/31/27", "17", "Z", "5", "9", "100", "1000", "01/01/70",
             "C:\\BBS", "C:\\BBS\\GEN", "Joe Sysop", "Johnny", "00:00", "Y", "N",
             "Y", "7", "0", "12/20/26", "00:00", "00:00", "50", "2", "100", "200",
             "Have fun", "3", "12"]
    return "".join(line + "\n" for line in lines)


def write_drop_file(nodes_dir, node):
    node_dir = os.path.join(nodes_dir, "node%d" % node)
    os.makedirs(node_dir, exist_ok=True)
    with open(os.path.join(node_dir, "door.sys"), "w", newline="\n") as f:
        f.write(drop_file_lines(node))


def listen_loopback():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(max(1, DEADLINE - time.monotonic()))
    return server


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


def run_door(recipe, command, caller):
    cfd = caller.fileno()
    if recipe == "stdio":
        return subprocess.Popen(command("stdio"), stdin=cfd, stdout=cfd), None
    if recipe == "fd":
        os.dup2(cfd, 3, inheritable=True)
        return subprocess.Popen(command("fd:3"), stdin=subprocess.DEVNULL, pass_fds=(3,)), None
    if recipe == "tcp":
        door_port = listen_loopback()
        door = subprocess.Popen(command("tcp:127.0.0.1:%d" % door_port.getsockname()[1]),
                                stdin=subprocess.DEVNULL)
        link, _ = door_port.accept()
        bridge(cfd, cfd, link.fileno(), link.fileno(), door)
        return door, link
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


def main():
    split = sys.argv.index("--")
    recipe, node, nodes_dir, port_file, outcome_file = sys.argv[1:split]
    template = sys.argv[split + 1:]
    node = int(node)

    def command(wiring):
        return [part.replace("{wiring}", wiring) for part in template]

    server = listen_loopback()
    with open(port_file + ".new", "w") as f:
        f.write(str(server.getsockname()[1]))
    os.rename(port_file + ".new", port_file)
    caller, _ = server.accept()
    write_drop_file(nodes_dir, node)

    door, _ = run_door(recipe, command, caller)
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
