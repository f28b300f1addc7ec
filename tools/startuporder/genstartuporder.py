#!/usr/bin/env python3
"""Lists the functions of an executable that its start-up runs, for the linker to place
them side by side; writes the linker script that does so; checks that a list is current.

Usage:
  genstartuporder.py list EXECUTABLE OUTPUT.txt DUMP...
  genstartuporder.py script LIST.txt OUTPUT.ld
  genstartuporder.py check EXECUTABLE LIST.txt

Why: the kernel maps a file's pages around each page a process touches (64 KiB at a
time), so code that start-up runs, spread thinly over the whole text, makes nearly all
of it resident. Placed together at the front of the text, it costs only its own pages.

list: DUMP are callgrind outputs of runs of EXECUTABLE with --demangle=no, for example

    valgrind --tool=callgrind --demangle=no --callgrind-out-file=start.cg EXECUTABLE

ended (SIGTERM) once its window is drawn, of a build configured with
-DKT_STARTUP_ORDER=OFF: valgrind names only the functions of the .text section, and
refuses to list a build linked in the order. Every function of EXECUTABLE that ran in any
of them is written, sorted (so that a new list differs from the old one only where the
start-up changed), one mangled name a line, with the other names of the same code.
Names the executable does not define as functions (inlined, or from another object)
are left out.

script: the GNU ld script (INSERT BEFORE .text, so the default script stays in force)
that places the listed functions, each compiled into a section of its own by
-ffunction-sections, first in the text (main and the static initialisers too, which
the default script would put after the cold parts of every function). A name that no longer exists places nothing.
It also places the catalogues' texts of each language but English (gencatalogue.py
gives each language a section) language by language after the other constants.

check: fails when more than MAX_GONE_SHARE of the listed functions are no longer
functions of EXECUTABLE (renamed, removed, inlined): the list is then stale and is to
be made anew. Nothing breaks meanwhile; only the start-up's resident memory grows.
"""

import re
import subprocess
import sys

MAX_GONE_SHARE = 0.05
OUTPUT_SECTION = ".text.startup_order"
TEXTS_OUTPUT_SECTION = ".rodata.translations"
TEXTS_SECTIONS = ".rodata.texts."
HEADER = "# Functions the start-up runs, placed first in the text: tools/startuporder/genstartuporder.py\n"
# Callgrind's suffix for a function's recursion levels.
RECURSION = re.compile(r"'\d+$")
# A position line of a compressed name: "fn=(12) name" defines 12, "fn=(12)" reuses it.
NAMED = re.compile(r"^(c?(?:fn|ob))=\((\d+)\)(?: (.*))?$")


def defined_functions(executable):
    """Each function symbol of the executable with its address."""
    out = subprocess.run(["nm", "--defined-only", executable], check=True,
                         capture_output=True, text=True).stdout
    return {p[2]: p[0] for p in (line.split() for line in out.splitlines())
            if len(p) == 3 and p[1] in "tTwW"}


def with_aliases(names, defined):
    """The names and every other name of their code: a complete object constructor
    (C1) is the base object one (C2), whose section is named after either."""
    addresses = {defined[n] for n in names if n in defined}
    return {n for n, a in defined.items() if a in addresses}


def ran_functions(dump, executable):
    """The functions with costs under the executable's object in one dump."""
    names = {"ob": {}, "fn": {}}
    ran = set()
    ours = False
    for line in open(dump, encoding="utf-8", errors="replace"):
        m = NAMED.match(line.rstrip("\n"))
        if not m:
            continue
        kind = m.group(1).lstrip("c")
        key, name = m.group(2), m.group(3)
        if name is not None:
            names[kind][key] = name
        name = names[kind].get(key, "")
        # Only the defining lines ("ob=", "fn=") say where the costs below belong;
        # "cob="/"cfn=" name a callee.
        if m.group(1) == "ob":
            ours = name == executable or name.endswith("/" + executable.split("/")[-1])
        elif m.group(1) == "fn" and ours:
            ran.add(RECURSION.sub("", name))
    return ran


def linked_in_order(executable):
    """True for an executable linked with the script: valgrind names only the
    functions of its .text section, so a run of it lists almost nothing."""
    out = subprocess.run(["readelf", "-SW", executable], check=True,
                         capture_output=True, text=True).stdout
    return any(OUTPUT_SECTION in line.split() for line in out.splitlines())


def read_list(path):
    return [line.strip() for line in open(path) if line.strip() and not line.startswith("#")]


def main(argv):
    if len(argv) >= 5 and argv[1] == "list":
        executable, output, dumps = argv[2], argv[3], argv[4:]
        if linked_in_order(executable):
            print(f"{executable} is linked in the start-up order, and callgrind names none of "
                  "the functions placed there: list a build configured with "
                  "-DKT_STARTUP_ORDER=OFF", file=sys.stderr)
            return 2
        defined = defined_functions(executable)
        ran = set()
        for dump in dumps:
            ran |= ran_functions(dump, executable)
        names = sorted(with_aliases(ran, defined))
        with open(output, "w") as f:
            f.write(HEADER)
            f.writelines(n + "\n" for n in names)
        print(f"{len(names)} functions written to {output}")
        return 0
    if len(argv) == 4 and argv[1] == "script":
        names = read_list(argv[2])
        with open(argv[3], "w") as f:
            f.write("/* Written by genstartuporder.py from %s. */\n" % argv[2])
            f.write("SECTIONS\n{\n  %s :\n  {\n" % OUTPUT_SECTION)
            # GCC puts main and the static initialisers in .text.startup.<name>.
            f.writelines("    *(.text.%s .text.startup.%s)\n" % (n, n) for n in names)
            f.write("  }\n}\nINSERT BEFORE .text;\n")
            # The catalogues' texts of each language but English (gencatalogue.py),
            # language by language after the other constants, so that a start
            # reads the pages of its own language only.
            f.write("SECTIONS\n{\n  %s : { *(SORT(%s*)) }\n}\nINSERT AFTER .rodata;\n"
                    % (TEXTS_OUTPUT_SECTION, TEXTS_SECTIONS))
        return 0
    if len(argv) == 4 and argv[1] == "check":
        names = read_list(argv[3])
        if not names:
            print(f"{argv[3]} lists no function")
            return 1
        gone = sorted(set(names) - defined_functions(argv[2]).keys())
        if len(gone) > MAX_GONE_SHARE * len(names):
            print(f"{len(gone)} of {len(names)} functions in {argv[3]} are gone from {argv[2]} "
                  f"(more than {MAX_GONE_SHARE:.0%}); make the list anew (see "
                  "tools/startuporder/genstartuporder.py). First ones:")
            print("\n".join("  " + n for n in gone[:10]))
            return 1
        print(f"{len(names) - len(gone)} of {len(names)} listed functions present")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
