#!/usr/bin/env python3
"""Lists the functions of an executable that its start-up runs, for the linker to place
them side by side; writes the linker script that does so; makes the list from runs of
the program; checks what the list does for a start.

Usage:
  genstartuporder.py list EXECUTABLE OUTPUT.txt DUMP...
  genstartuporder.py script LIST.txt OUTPUT.ld
  genstartuporder.py trace EXECUTABLE TOOLS OUTPUT.txt
  genstartuporder.py check EXECUTABLE TOOLS LIST.txt

TOOLS: the folder of the test support's window tools (startuprun.py).

Why: the kernel maps a file's pages around each page a process touches (64 KiB at a
time), so code that start-up runs, spread thinly over the whole text, makes nearly all
of it resident. Placed together at the front of the text, it costs only its own pages.

list: DUMP are callgrind outputs of runs of EXECUTABLE with --demangle=no, linked
without the order (wyxpermissionscreator_unordered, or a build configured with
-DKT_STARTUP_ORDER=OFF): valgrind names only the functions of the .text section, and
refuses to list a build linked in the order. Every function of EXECUTABLE
that ran in any of them is written, sorted (so that a new list differs from the old one
only where the start-up changed), one mangled name a line, with the other names of the
same code. Names the executable does not define as functions (inlined, or from another
object) are left out.

script: the GNU ld script (INSERT BEFORE .text, so the default script stays in force)
that places the listed functions, each compiled into a section of its own by
-ffunction-sections, first in the text (main and the static initialisers too, which
the default script would put after the cold parts of every function). A name that no longer exists places nothing.
It also places the catalogues' texts of each language but English (gencatalogue.py
gives each language a section) language by language after the other constants.

trace: starts EXECUTABLE (linked without the order) on $DISPLAY under callgrind in each
of startuprun.LANGUAGES, until its window is drawn, ends it as a quit does, and lists
what ran (list). scripts/startup-list.sh does all of it on a private display.

check: starts EXECUTABLE, linked in the order, on $DISPLAY under callgrind in English
until its window is drawn, and measures what the list does for that start: of the
functions that ran, callgrind names only those outside the order's part, which the
list misses. Fails when the list holds less than MIN_HELD_SHARE of them: start-up now
runs code the list misses, and the list is to be made anew. Nothing breaks meanwhile;
only the start-up's resident memory grows, a 64 KiB block for each function missed
where no other runs.
"""

import re
import subprocess
import sys
import tempfile

import startuprun

# The share of the functions that start-up runs that the list must hold. A change
# adds a few (new code, or code newly run), which the list misses until it is made
# anew; a list made before the last few changes to start-up misses many more.
MIN_HELD_SHARE = 0.99
OUTPUT_SECTION = ".text.startup_order"
TEXTS_OUTPUT_SECTION = ".rodata.translations"
TEXTS_SECTIONS = ".rodata.texts."
HEADER = "# Functions the start-up runs, placed first in the text; made by scripts/startup-list.sh\n"
# Callgrind's own names: "0x..." for code without a symbol (all that the order
# placed), "(below main)" for what runs before main.
VALGRIND_NAME = re.compile(r"^(0x[0-9a-f]+|\(.*\))$")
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


def write_list(executable, output, dumps):
    defined = defined_functions(executable)
    ran = set()
    for dump in dumps:
        ran |= ran_functions(dump, executable)
    names = sorted(with_aliases(ran, defined))
    with open(output, "w") as f:
        f.write(HEADER)
        f.writelines(n + "\n" for n in names)
    print(f"{len(names)} functions written to {output}")


def write_script(listed, output):
    names = read_list(listed)
    with open(output, "w") as f:
        f.write("/* Written by genstartuporder.py from %s. */\n" % listed)
        f.write("SECTIONS\n{\n  %s :\n  {\n" % OUTPUT_SECTION)
        # GCC puts main and the static initialisers in .text.startup.<name>.
        f.writelines("    *(.text.%s .text.startup.%s)\n" % (n, n) for n in names)
        f.write("  }\n}\nINSERT BEFORE .text;\n")
        # The catalogues' texts of each language but English (gencatalogue.py),
        # language by language after the other constants, so that a start
        # reads the pages of its own language only.
        f.write("SECTIONS\n{\n  %s : { *(SORT(%s*)) }\n}\nINSERT AFTER .rodata;\n"
                % (TEXTS_OUTPUT_SECTION, TEXTS_SECTIONS))


def refuse_ordered(executable):
    print(f"{executable} is linked in the start-up order, and callgrind names none of "
          "the functions placed there: list one linked without it "
          "(wyxpermissionscreator_unordered, or a build with -DKT_STARTUP_ORDER=OFF)",
          file=sys.stderr)
    return 2


def missed_functions(dumps, executable):
    """The functions of executable that ran in dumps of a build linked in the order:
    callgrind names none that the order placed, so those it names are the ones the
    list misses (its own names for code without a symbol left out)."""
    ran = set()
    for dump in dumps:
        ran |= ran_functions(dump, executable)
    return sorted(n for n in ran if not VALGRIND_NAME.match(n))


def check(executable, tools, listed):
    if not linked_in_order(executable):
        print(f"{executable} is not linked in the start-up order")
        return 1
    held = len(set(read_list(listed)) & defined_functions(executable).keys())
    with tempfile.TemporaryDirectory(prefix="kt-startupcheck.") as dumps:
        missed = missed_functions(startuprun.trace(executable, "en", tools, dumps), executable)
    share = held / (held + len(missed)) if held else 0
    print(f"start-up to the drawn window ran {len(missed)} functions that {listed} misses, "
          f"beside the {held} it holds: {share:.2%} held (at least {MIN_HELD_SHARE:.0%})")
    if missed:
        print("missed:\n" + "\n".join("  " + n for n in missed))
    if share < MIN_HELD_SHARE:
        print("start-up runs code that the list misses: make it anew (scripts/startup-list.sh)")
        return 1
    return 0


def trace(executable, tools, output):
    if linked_in_order(executable):
        return refuse_ordered(executable)
    with tempfile.TemporaryDirectory(prefix="kt-startuptrace.") as dumps:
        found = []
        for language in startuprun.LANGUAGES:
            found += startuprun.trace(executable, language, tools, dumps)
            print(f"{language}: traced to its drawn window", flush=True)
        write_list(executable, output, found)
    return 0


def main(argv):
    try:
        if len(argv) >= 5 and argv[1] == "list":
            if linked_in_order(argv[2]):
                return refuse_ordered(argv[2])
            write_list(argv[2], argv[3], argv[4:])
            return 0
        if len(argv) == 4 and argv[1] == "script":
            write_script(argv[2], argv[3])
            return 0
        if len(argv) == 5 and argv[1] == "trace":
            return trace(argv[2], argv[3], argv[4])
        if len(argv) == 5 and argv[1] == "check":
            return check(argv[2], argv[3], argv[4])
    except startuprun.StartFailed as e:
        print(e, file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
