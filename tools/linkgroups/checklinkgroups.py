#!/usr/bin/env python3
"""Checks that linking some libraries first changes what no look-up finds.

usage: checklinkgroups.py EXECUTABLE FIRST_LIBRARY...

The executables name the libraries that most look-ups end in (FIRST_LIBRARY,
as given to -l: gnustep-base, c, ...) ahead of their other libraries
(cmake/KtObjc.cmake), so the loader, which searches an executable's libraries
in the order they are named, tries those first. That finds what the plain link
order found only while the two groups define no common symbol: one defined in
both now resolves to the first group's definition where it resolved to the
other's. The checker reads the executable's libraries (DT_NEEDED, as the loader
finds them) and each one's defined dynamic symbols, and reports every symbol
the two groups share, apart from the markers every object defines for itself.
Libraries named ahead of the first group (the sanitizers' run-time, which the
compiler names first so that it replaces some of the C library's functions)
precede both groups in either order and are left out. The exit status is 1 if
there is a shared symbol, or if the executable names no library of the first
group.
"""
import os
import re
import subprocess
import sys

NEEDED = re.compile(r"\(NEEDED\)\s+Shared library: \[(.+)\]")
RESOLVED = re.compile(r"^\s*(\S+) => (/\S+)")
# The linker's own markers of each object's layout and start-up code: every
# shared object defines them, and no look-up crosses objects for them.
LINKER_MARKERS = {"_init", "_fini", "_edata", "_end", "__bss_start"}


def run(*command):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout


def library_name(soname):
    """The -l name of a library: libstdc++.so.6 -> stdc++."""
    base = soname.split(".so")[0]
    return base[3:] if base.startswith("lib") else base


def needed(executable):
    return NEEDED.findall(run("readelf", "--dynamic", "--wide", executable))


def resolved_paths(executable):
    """Soname -> file, as the loader finds them for the executable."""
    paths = {}
    for line in run("ldd", executable).splitlines():
        m = RESOLVED.match(line)
        if m:
            paths[m.group(1)] = m.group(2)
    return paths


def defined_symbols(library):
    """The names (without version) of the symbols the library exports."""
    names = set()
    out = run("nm", "--dynamic", "--defined-only", "--format=posix", library)
    for line in out.splitlines():
        fields = line.split()
        # Absolute symbols name the library's version nodes, not code or data.
        if len(fields) >= 2 and fields[1] != "A":
            names.add(fields[0].split("@")[0])
    return names - LINKER_MARKERS


def faults(executable, first_names):
    libraries = needed(executable)
    first = [s for s in libraries if library_name(s) in first_names]
    if not first:
        return [f"{executable} names none of the first libraries ({' '.join(first_names)})"]
    # The first group is the run of them from the first one on; one named
    # after another library is searched after it, so it counts with the others.
    libraries = libraries[libraries.index(first[0]):]
    run = next((i for i, s in enumerate(libraries) if library_name(s) not in first_names),
               len(libraries))
    first, others = libraries[:run], libraries[run:]
    paths = resolved_paths(executable)
    missing = [s for s in libraries if s not in paths]
    if missing:
        return [f"{executable}: the loader finds no {' '.join(missing)}"]
    symbols = {s: defined_symbols(paths[s]) for s in libraries}
    found = []
    for f in first:
        for o in others:
            for name in sorted(symbols[f] & symbols[o]):
                found.append(f"{name}: defined by {f} (searched first) and by {o}")
    return found


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    executable, first_names = sys.argv[1], set(sys.argv[2:])
    found = faults(executable, first_names)
    for f in found:
        print(f)
    print(f"{os.path.basename(executable)}: {len(found)} faults of its link order")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
