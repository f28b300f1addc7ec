#!/usr/bin/env python3
"""Shows that checklinkgroups.py reports each kind of fault of a link order.

usage: checklinkgroups_test.py C_COMPILER

Each case builds small shared libraries and an executable that names them in
a given order; the checker, told which of them are the first group, must
report the fault named, or pass.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "checklinkgroups.py")

# Every library defines a function of its own, so that each is a real one.
SHARED = "int kt_shared(void) { return 1; }\n"
PAIR = "int kt_pair(void) { return 2; }\n"
# The same version node in two libraries: absolute symbols, not definitions.
VERSIONS = "KT_1 { global: *; };\n"

# (name, libraries in link order as (name, source, versioned), first group,
#  library removed after the link or None, words expected in the report or None to pass,
#  a library the report must not name or None)
CASES = [
    ("a symbol both groups define",
     [("ktfirst", SHARED, False), ("ktother", SHARED, False)], ["ktfirst"], None,
     "kt_shared: defined by libktfirst.so (searched first) and by libktother.so", None),
    ("groups that share nothing",
     [("ktfirst", SHARED, False), ("ktother", "", False)], ["ktfirst"], None, None, None),
    ("the same version node in both groups",
     [("ktfirst", "", True), ("ktother", "", True)], ["ktfirst"], None, None, None),
    # As the sanitizers' run-time is: it precedes both groups in either order.
    ("a library named ahead of the first group",
     [("ktahead", SHARED, False), ("ktfirst", SHARED + PAIR, False), ("ktother", PAIR, False)],
     ["ktfirst"], None, "kt_pair: defined by libktfirst.so (searched first) and by libktother.so",
     "ktahead"),
    ("a first library named after another",
     [("ktfirst", SHARED, False), ("ktother", "", False), ("ktlate", SHARED, False)],
     ["ktfirst", "ktlate"], None,
     "kt_shared: defined by libktfirst.so (searched first) and by libktlate.so", None),
    ("no library of the first group",
     [("ktother", SHARED, False)], ["ktfirst"], None, "names none of the first libraries", None),
    ("a library the loader does not find",
     [("ktfirst", SHARED, False), ("ktother", "", False)], ["ktfirst"], "ktother",
     "the loader finds no libktother.so", None),
]


def build(compiler, work, libraries):
    """The executable, linked against libraries in their order."""
    for name, source, versioned in libraries:
        src = os.path.join(work, name + ".c")
        with open(src, "w") as f:
            f.write(f"int {name}_own(void) {{ return 0; }}\n{source}")
        command = [compiler, "-x", "c", "-shared", "-fPIC", "-o",
                   os.path.join(work, f"lib{name}.so"), src]
        if versioned:
            script = os.path.join(work, name + ".map")
            with open(script, "w") as f:
                f.write(VERSIONS)
            command.append(f"-Wl,--version-script={script}")
        subprocess.run(command, check=True)
    main = os.path.join(work, "main.c")
    with open(main, "w") as f:
        f.write("int main(void) { return 0; }\n")
    executable = os.path.join(work, "program")
    # Every library is named, used or not, and found beside the executable.
    subprocess.run([compiler, "-x", "c", "-o", executable, main, f"-L{work}",
                    f"-Wl,-rpath,{work}", "-Wl,--no-as-needed"]
                   + [f"-l{name}" for name, _, _ in libraries], check=True)
    return executable


def run_case(compiler, libraries, first, removed):
    with tempfile.TemporaryDirectory() as work:
        executable = build(compiler, work, libraries)
        if removed:
            os.remove(os.path.join(work, f"lib{removed}.so"))
        run = subprocess.run([sys.executable, CHECKER, executable] + first,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return run.returncode, run.stdout


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    failed = 0
    for name, libraries, first, removed, expected, unnamed in CASES:
        status, report = run_case(sys.argv[1], libraries, first, removed)
        if expected is None:
            ok = status == 0 and "0 faults" in report
        else:
            ok = status == 1 and expected in report
        if unnamed and unnamed in report:
            ok = False
        print(f"{'ok' if ok else 'FAILED'}: {name}")
        if not ok:
            print(report)
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
