#!/usr/bin/env python3
"""Checks that each Objective-C++ file of a one-unit module stands alone.

usage: checkunitsalone.py BUILD_DIR [JOBS]

A module's .mm files are compiled as one generated unit (cmake/KtModule.cmake),
so a file that leans on what an earlier one included or declared still builds
there, and so does one that includes an Xlib header, whose macros (None, Bool)
then rename words in every file after it. Each file the units include is
compiled alone, syntax only, with its unit's command line from
compile_commands.json; a file that fails, or that reaches a header under X11/,
is reported. The exit status is 1 if any is, 2 if the build has no unit.
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

UNIT_SUFFIX = "_objc.mm"
INCLUDE = re.compile(r'^#include "(.+\.mm)"$')
XLIB_HEADER = re.compile(r"/X11/\S+\.h\b")


def units(build_dir):
    """(unit command, unit file) for every generated unit of the build."""
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = json.load(f)
    return [(e["directory"], shlex.split(e["command"]), e["file"])
            for e in entries if e["file"].endswith(UNIT_SUFFIX)]


def members(unit):
    with open(unit) as f:
        return [m.group(1) for m in map(INCLUDE.match, f.read().splitlines()) if m]


def alone_command(unit_command, source, depfile):
    """The unit's command line for `source`, checking syntax only."""
    out = []
    args = iter(unit_command)
    for a in args:
        if a == "-o":
            next(args)
        elif a == "-c":
            next(args)
        else:
            out.append(a)
    return out + ["-fsyntax-only", "-MD", "-MF", depfile, "-c", source]


def check(directory, command, source, depfile):
    """The faults of `source` compiled alone, as printable text ("" if none)."""
    run = subprocess.run(alone_command(command, source, depfile), cwd=directory,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        return f"{source}: does not compile alone:\n{run.stdout}"
    with open(depfile) as f:
        xlib = sorted(set(XLIB_HEADER.findall(f.read())))
    if xlib:
        return f"{source}: reaches Xlib headers, which rename words in the files after it: " + \
            " ".join(xlib)
    return ""


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build_dir = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) == 3 else os.cpu_count()
    found = units(build_dir)
    if not found:
        print(f"{build_dir}: compile_commands.json names no {UNIT_SUFFIX} unit")
        return 2
    work = [(d, c, src) for d, c, unit in found for src in members(unit)]
    with tempfile.TemporaryDirectory() as scratch, \
            concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        depfiles = [os.path.join(scratch, f"{i}.d") for i in range(len(work))]
        faults = [f for f in pool.map(lambda w, d: check(*w, d), work, depfiles) if f]
    for f in faults:
        print(f)
    print(f"{len(work)} files of {len(found)} units compiled alone, {len(faults)} faulty")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
