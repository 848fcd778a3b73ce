#!/usr/bin/env python3
"""The layer rules, read from the #include lines (and a few names) of the tree.

    python3 scripts/check-layers.py [SOURCE_DIR]
    python3 scripts/check-layers.py --self-test   (the rules on a small tree of breaches)

1. The program (gate/ session/ serial/ term/ util/) includes only platform/pc.h, its own
   headers and the C headers the DOS build's C library has (string, ctype, stdlib, stdio)
   with stdint.h.
2. Device models (platform/host/devices) and the BIOS (platform/host/bios) reach, through
   every header they include, no host header beyond the C and C++ standard ones and nothing
   of DOS, the console or the caller's line.
3. Production code (platform/host, platform/win, platform/shared, platform/dos, the program,
   tools/)
   includes nothing from platform/testing or tests/ and names none of the test machine's
   types.
4. The current machine (machine(), hasMachine()) is reached only by the machine itself, the
   start-up, the functions of pc.h (platform/host/calls) and the test machine; DOS
   services get what they need handed in.
5. Test code (tests/, bench/, fuzz/, platform/testing) declares no class or struct at file
   scope with the name of one of production code's: one executable links both, and two
   classes of one name break the one-definition rule silently. Types in an anonymous or a
   named namespace are their own.
6. The PC (everything under platform/) includes nothing of the program: the machine and its
   backends know only pc.h's side of it. The two entry files that call the program's main,
   one for each PC (the Windows build's emulated PC has its own), are the only way in.

Each breach is one line, "path:line: rule: what". A breach named in KNOWN_BREACHES is
printed as a warning with its reason and does not fail the check; one that no longer
happens is reported, so that the list only shrinks. Exit status 1 on any other breach.
"""

import os
import re
import sys

PROGRAM_DIRS = ("gate", "session", "serial", "term", "util")
PROGRAM_C_HEADERS = {"stdint.h", "string.h", "ctype.h", "stdlib.h", "stdio.h"}
MODEL_DIRS = ("platform/host/devices", "platform/host/bios")
MODEL_FORBIDDEN = ("platform/host/dos/", "platform/host/console/", "platform/host/line/",
                   "platform/host/startup/", "platform/dos/")
PRODUCTION_DIRS = ("platform/host", "platform/win", "platform/shared", "platform/dos",
                   "tools") + PROGRAM_DIRS
TEST_CODE = ("platform/testing/", "tests/")
TEST_DIRS = ("tests", "bench", "fuzz", "platform/testing")
MACHINE_KNOWERS = ("platform/host/machine/", "platform/host/startup/", "platform/host/calls/",
                   "platform/host/main.cpp", "platform/win/machine/", "platform/win/startup/",
                   "platform/win/main.cpp", "platform/testing/")
SOURCE_SUFFIXES = (".h", ".cpp", ".c", ".S")
PROGRAM_ENTRIES = ("platform/host/main.cpp", "platform/win/main.cpp", "platform/dos/gate_main.cpp")

STANDARD_HEADERS = set("""
assert.h complex.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h
setjmp.h signal.h stdalign.h stdarg.h stdatomic.h stdbool.h stddef.h stdint.h stdio.h stdlib.h
stdnoreturn.h string.h tgmath.h threads.h time.h uchar.h wchar.h wctype.h
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
algorithm any array atomic bit bitset charconv chrono codecvt compare complex condition_variable
deque exception filesystem forward_list fstream functional future initializer_list iomanip ios
iosfwd iostream istream iterator limits list locale map memory memory_resource mutex new
numeric optional ostream queue random ratio regex scoped_allocator set shared_mutex span sstream
stack stdexcept streambuf string string_view system_error thread tuple type_traits typeindex
typeinfo unordered_map unordered_set utility valarray variant vector
""".split())

# (path, rule, the header or name): why it is still there. The next pass removes them.
KNOWN_BREACHES = {}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def sources(root, top):
    base = os.path.join(root, top)
    if os.path.isfile(base):
        yield top
        return
    for folder, dirs, files in os.walk(base):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def includes(root, path, cache={}):
    """[(line number, '<' or '"', name)] of a file's #include lines."""
    full = os.path.join(root, path)
    if full not in cache:
        found = []
        with open(full, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if m:
                    found.append((number, m.group(1), m.group(2)))
        cache[full] = found
    return cache[full]


def shown(kind, name):
    return f"<{name}>" if kind == "<" else f'"{name}"'


def under(path, dirs):
    return any(path == d or path.startswith(d.rstrip("/") + "/") for d in dirs)


class Report:
    def __init__(self):
        self.breaches = {}  # (path, line, rule, what): the first message for it
        self.known_seen = set()

    def breach(self, path, line, rule, what, message):
        key = (path, rule, what)
        if key in KNOWN_BREACHES:
            if key not in self.known_seen:
                self.known_seen.add(key)
                print(f"warning: {path}:{line}: known breach, {message} ({KNOWN_BREACHES[key]})")
            return
        self.breaches.setdefault((path, line, rule, what), f"{path}:{line}: {message}")


def check_program(root, report):
    own = tuple(d + "/" for d in PROGRAM_DIRS)
    for top in PROGRAM_DIRS:
        for path in sources(root, top):
            for line, kind, name in includes(root, path):
                if kind == "<" and name in PROGRAM_C_HEADERS:
                    continue
                if kind == '"' and (name == "platform/pc.h" or name.startswith(own)):
                    continue
                report.breach(path, line, "program-include", name,
                              f"the program includes {shown(kind, name)}: it reaches the machine only "
                              f"through platform/pc.h and the C headers "
                              f"{', '.join(sorted(PROGRAM_C_HEADERS))}")


def check_models(root, report):
    for top in MODEL_DIRS:
        for start in sources(root, top):
            # Every header reached from the model, each once, with the file that names it.
            seen, queue = {start}, [start]
            while queue:
                path = queue.pop(0)
                for line, kind, name in includes(root, path):
                    if kind == '"':
                        if under(name, MODEL_FORBIDDEN):
                            report.breach(path, line, "model-include", name,
                                          f"{start} (a device model or the BIOS) reaches {name}: "
                                          f"models know no DOS, console, line or start-up code")
                        elif name not in seen and os.path.isfile(os.path.join(root, name)):
                            seen.add(name)
                            queue.append(name)
                    elif name not in STANDARD_HEADERS:
                        report.breach(path, line, "model-host-header", name,
                                      f"{start} (a device model or the BIOS) reaches the host "
                                      f"header <{name}>: models hold register state and logic only")


def test_type_names(root):
    names = set()
    declaration = re.compile(r"^\s*(?:class|struct)\s+(\w+)\s*(?:[:{]|final)", re.M)
    for path in sources(root, "platform/testing"):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            names.update(declaration.findall(f.read()))
    return names


def check_production(root, report):
    names = test_type_names(root)
    word = re.compile(r"\b(" + "|".join(sorted(names)) + r")\b") if names else None
    for top in PRODUCTION_DIRS:
        for path in sources(root, top):
            for line, kind, name in includes(root, path):
                if kind == '"' and under(name, TEST_CODE):
                    report.breach(path, line, "test-include", name,
                                  f"production code includes {name}: test code stays with the tests")
            if not word:
                continue
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for number, text in enumerate(f, 1):
                    code = text.split("//")[0]
                    for m in word.finditer(code):
                        report.breach(path, number, "test-name", m.group(1),
                                      f"production code names the test machine's {m.group(1)}")


def check_current_machine(root, report):
    call = re.compile(r"\b(machine|hasMachine)\s*\(\s*\)")
    for top in PRODUCTION_DIRS:
        for path in sources(root, top):
            if under(path, MACHINE_KNOWERS):
                continue
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for number, text in enumerate(f, 1):
                    m = call.search(text.split("//")[0])
                    if m:
                        report.breach(path, number, "current-machine", m.group(1),
                                      f"{m.group(1)}() outside the machine, the start-up and the "
                                      f"pc.h calls: hand the code what it needs instead")


def check_platform(root, report):
    program = tuple(d + "/" for d in PROGRAM_DIRS)
    for path in sources(root, "platform"):
        if path in PROGRAM_ENTRIES:
            continue
        for line, kind, name in includes(root, path):
            if kind == '"' and name.startswith(program):
                report.breach(path, line, "platform-include", name,
                              f"the PC includes the program's {name}: only the entry files "
                              f"{' and '.join(PROGRAM_ENTRIES)} call into the program")


# Comments, string and character literals, and preprocessor lines, each as blank as long:
# what is left has the braces of the code only, on its own lines.
CODE_NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|^[ \t]*#[^\n]*',
                        re.S | re.M)
TYPE_DECLARATION = re.compile(r"(?<!enum )\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{]")


def file_scope_types(root, path):
    """[(line number, name)] of the classes and structs a file defines outside every brace."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        code = CODE_NOISE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), f.read())
    found, depth, line = [], 0, 1
    for m in re.finditer(r"[{}\n]|" + TYPE_DECLARATION.pattern, code):
        token = m.group(0)
        if token == "\n":
            line += 1
        elif token == "{":
            depth += 1
        elif token == "}":
            depth -= 1
        else:
            if depth == 0:
                found.append((line, m.group(1)))
            depth += token.endswith("{")
    return found


def check_test_type_clashes(root, report):
    production = {}
    for top in PRODUCTION_DIRS:
        for path in sources(root, top):
            for _, name in file_scope_types(root, path):
                production.setdefault(name, path)
    for top in TEST_DIRS:
        for path in sources(root, top):
            for line, name in file_scope_types(root, path):
                if name in production:
                    report.breach(path, line, "test-type-clash", name,
                                  f"test code defines {name}, as {production[name]} does: give "
                                  f"the test's its own name or an anonymous namespace")


def check(root):
    report = Report()
    check_program(root, report)
    check_models(root, report)
    check_production(root, report)
    check_current_machine(root, report)
    check_test_type_clashes(root, report)
    check_platform(root, report)
    return report


# One breach of each rule in a small tree, beside files that keep the rules: the check must
# name each breach and nothing else, so that a rule that silently matches nothing fails.
SELF_TEST_TREE = {
    "util/clean.cpp": '#include <string.h>\n#include "platform/pc.h"\n#include "term/output.h"\n',
    "util/breach.cpp": '#include <unistd.h>\n#include "platform/host/machine/machine.h"\n',
    "platform/host/devices/model.h": '#include <stdint.h>\n#include "platform/host/devices/inner.h"\n',
    "platform/host/devices/inner.h": '#include <poll.h>\n#include "platform/host/line/wire.h"\n',
    "platform/host/line/wire.h": "struct Wire { TestThing* hook; };  // TestThing in a comment\n",
    "platform/testing/thing.h": "class TestThing {\n};\n",
    "platform/shared/uses_test.cpp": '#include "tests/support/fixture.h"\n',
    "platform/host/dos/service.cpp": "void f() { machine().safePoint(); }\n",
    "platform/host/calls/entry.cpp": "void g() { machine().safePoint(); }\n",
    "platform/host/main.cpp": '#include "gate/gate_flow.h"\n',
    "platform/win/main.cpp": '#include "gate/gate_flow.h"\n',
    "platform/win/line/knows.cpp": '#include "gate/gate_flow.h"\n',
    "platform/win/startup/start.cpp": "void h() { machine().safePoint(); }\n",
    "platform/win/dos/service.cpp": "void f() { machine().safePoint(); }\n",
    "platform/host/console/knows.cpp": '#include "session/shared_state.h"\n',
    "platform/host/line/knows.cpp": '#include <unistd.h>\n#include "term/output.h"\n',
    "platform/host/machine/host_clock.h": "class HostClock : public Clock {\n};\nstruct Own {};\n",
    "tests/rig.h": ('// struct Own {\n#include "x.h"\nstruct HostClock : Clock {\n};\n'
                    'namespace {\nstruct Own {};\n}\nnamespace bench {\nclass HostClock {};\n}\n'
                    'enum class Own { A };\nconst char* s = "struct Own {";\n'),
}
SELF_TEST_EXPECTED = {
    ("util/breach.cpp", 1, "program-include", "unistd.h"),
    ("util/breach.cpp", 2, "program-include", "platform/host/machine/machine.h"),
    ("platform/host/devices/inner.h", 1, "model-host-header", "poll.h"),
    ("platform/host/devices/inner.h", 2, "model-include", "platform/host/line/wire.h"),
    ("platform/host/line/wire.h", 1, "test-name", "TestThing"),
    ("platform/shared/uses_test.cpp", 1, "test-include", "tests/support/fixture.h"),
    ("platform/host/dos/service.cpp", 1, "current-machine", "machine"),
    ("tests/rig.h", 3, "test-type-clash", "HostClock"),
    ("platform/host/console/knows.cpp", 1, "platform-include", "session/shared_state.h"),
    ("platform/host/line/knows.cpp", 2, "platform-include", "term/output.h"),
    ("platform/win/line/knows.cpp", 1, "platform-include", "gate/gate_flow.h"),
    ("platform/win/dos/service.cpp", 1, "current-machine", "machine"),
}


def self_test():
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        for path, text in SELF_TEST_TREE.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        found = set(check(root).breaches)
    for key in sorted(SELF_TEST_EXPECTED - found):
        print(f"self-test: the breach {key} was not found")
    for key in sorted(found - SELF_TEST_EXPECTED):
        print(f"self-test: {key} was reported, but keeps the rules")
    return 0 if found == SELF_TEST_EXPECTED else 1


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    report = check(os.path.abspath(root))
    for key in sorted(set(KNOWN_BREACHES) - report.known_seen):
        print(f"note: {key[0]}: the known breach ({key[1]}, {key[2]}) is gone: "
              f"take it off KNOWN_BREACHES in scripts/check-layers.py")
    for entry in report.breaches.values():
        print(entry)
    if report.breaches:
        print(f"{len(report.breaches)} layer breach(es); the rules are at the top of "
              f"scripts/check-layers.py")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
