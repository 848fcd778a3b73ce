#!/usr/bin/env python3
"""Makes the directory of programs that the tests may start: those a fresh machine has.

    python3 scripts/test-path.py OUT GROUP...

A fresh Debian machine has the packages of a minimal install (priority required, and
Essential), apt, git and make, and whatever scripts/install-deps.sh installs for the make
target's groups; with the packages these depend on. OUT gets a link for every program in
/usr/bin, /usr/sbin, /bin, /sbin and /usr/games that one of these packages installs (through the
alternatives system too), and nothing else, so that `make check` runs its tests with
PATH=OUT: a test that starts a program no group installs fails here as it would on a fresh
machine, even where the program happens to be installed.
"""
import os
import re
import subprocess
import sys

BIN_DIRS = ["/usr/bin", "/usr/sbin", "/bin", "/sbin", "/usr/games"]
# What the README's fresh machine has besides a minimal install.
BASE = ["apt", "git", "make"]
DPKG_INFO = "/var/lib/dpkg/info"


def installed_packages():
    """name -> (priority, essential, dependency names), for every installed package."""
    fmt = "${Package}\\t${Status}\\t${Priority}\\t${Essential}\\t${Pre-Depends}, ${Depends}\\t${Provides}\\n"
    out = subprocess.run(["dpkg-query", "-W", "-f=" + fmt], check=True,
                         capture_output=True, text=True).stdout
    packages, providers = {}, {}
    for line in out.splitlines():
        name, status, priority, essential, depends, provides = (line.split("\t") + [""] * 6)[:6]
        if not status.endswith(" installed"):
            continue
        names = re.findall(r"(?:^|[,|]\s*)([a-z0-9][a-z0-9+.-]*)", depends)
        packages[name] = (priority, essential, names)
        for provided in re.findall(r"(?:^|,\s*)([a-z0-9][a-z0-9+.-]*)", provides):
            providers.setdefault(provided, []).append(name)
    return packages, providers


def closure(roots, packages, providers):
    wanted, todo = set(), list(roots)
    while todo:
        name = todo.pop()
        for real in [name] if name in packages else providers.get(name, []):
            if real not in wanted:
                wanted.add(real)
                todo.extend(packages[real][2])
    return wanted


def package_files(name):
    for list_name in (name + ".list", name + ":" + dpkg_arch() + ".list", name + ":all.list"):
        path = os.path.join(DPKG_INFO, list_name)
        if os.path.exists(path):
            with open(path, encoding="utf-8", errors="replace") as f:
                return [line.rstrip("\n") for line in f]
    return []


_arch = None


def dpkg_arch():
    global _arch
    if _arch is None:
        _arch = subprocess.run(["dpkg", "--print-architecture"], check=True,
                               capture_output=True, text=True).stdout.strip()
    return _arch


def group_packages(groups):
    here = os.path.dirname(os.path.abspath(__file__))
    out = subprocess.run(["sh", os.path.join(here, "install-deps.sh"), "--list"] + groups,
                         check=True, capture_output=True, text=True).stdout
    return out.split()


def main(argv):
    if len(argv) < 2:
        sys.stderr.write("usage: test-path.py OUT GROUP...\n")
        return 2
    out_dir, groups = argv[0], argv[1:]
    packages, providers = installed_packages()
    roots = [n for n, (priority, essential, _) in packages.items()
             if priority == "required" or essential == "yes"]
    roots += BASE + group_packages(groups)
    allowed = set()
    for name in closure(roots, packages, providers):
        for path in package_files(name):
            allowed.add(os.path.realpath(path))
    os.makedirs(out_dir, exist_ok=True)
    for old in os.listdir(out_dir):
        os.unlink(os.path.join(out_dir, old))
    for bin_dir in BIN_DIRS:
        if not os.path.isdir(bin_dir):
            continue
        for entry in sorted(os.listdir(bin_dir)):
            path = os.path.join(bin_dir, entry)
            link = os.path.join(out_dir, entry)
            if os.path.lexists(link) or not os.access(path, os.X_OK):
                continue
            if os.path.realpath(path) in allowed:
                os.symlink(path, link)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
