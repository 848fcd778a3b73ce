#!/usr/bin/env python3
"""The form of a commit's subject: "area: what changed", at most 72 characters.

The area is lower case, the part of the tree or the product the commit changes ("tests",
"console", "gate-door.sh", "drop file"); two areas are written "bench, tests". One spelling per area keeps
`git log --oneline` readable and greppable by area.

    python3 scripts/check-commit-subjects.py MESSAGE-FILE    (as a commit-msg hook)
    python3 scripts/check-commit-subjects.py --range A..B    (every commit in the range)
    python3 scripts/check-commit-subjects.py --self-test
"""
import re
import subprocess
import sys

LIMIT = 72
AREA = r"[a-z0-9][a-z0-9._/+ -]*"
SUBJECT = re.compile(rf"^{AREA}(, {AREA})*: \S")


def problem(subject):
    """What is wrong with the subject, or None."""
    if len(subject) > LIMIT:
        return f"{len(subject)} characters, more than {LIMIT}"
    if not SUBJECT.match(subject):
        return 'not "area: what changed" with a lower-case area'
    return None


def subjects_in(revisions):
    out = subprocess.run(["git", "log", "--no-merges", "--format=%h %s", revisions],
                         check=True, capture_output=True, text=True).stdout
    return [line.split(" ", 1) for line in out.splitlines()]


def self_test():
    good = ["tests: the door fixture starts the real session",
            "gate-door.sh: a DOOR32.SYS gives every field on its line",
            "bench, tests: the paste at a 57600 drop file", "drop file: line 40",
            "x" * 5 + ": " + "y" * 65]
    bad = ["Tests: an upper-case area", "no area at all", "tests:no space after the colon",
           "tests: " + "z" * 66, "Fault tests: two words with a capital", ": nothing before"]
    failed = [s for s in good if problem(s)] + [s for s in bad if not problem(s)]
    for s in failed:
        print(f"self-test: wrongly judged: {s!r}")
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) == 3 and argv[1] == "--range":
        found = [(h, s, problem(s)) for h, s in subjects_in(argv[2])]
    elif len(argv) == 2:
        with open(argv[1], encoding="utf-8") as message:
            first = next((l.rstrip("\n") for l in message if not l.startswith("#")), "")
        found = [("message", first, problem(first))]
    else:
        print(__doc__.strip().splitlines()[-3:], file=sys.stderr)
        return 2
    bad = [(h, s, p) for h, s, p in found if p]
    for h, s, p in bad:
        print(f"{h}: {p}: {s}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
