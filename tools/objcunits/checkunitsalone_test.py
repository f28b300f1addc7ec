#!/usr/bin/env python3
"""Shows that checkunitsalone.py reports each kind of fault of a unit's files.

usage: checkunitsalone_test.py CXX_COMPILER

Each case writes a small build: a unit of two files, both of which build
inside it, and its compile_commands.json entry; the checker must name the
faulty file, or pass.
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "checkunitsalone.py")

COMPLETE = "#include <string>\nstd::string completeName() { return \"c\"; }\n"
# Builds in the unit only, after COMPLETE's include.
LEANING = "std::string leaningName() { return \"l\"; }\n"
# Stands alone, but X's macros would rename words in the files after it.
XLIB = "#include <X11/X.h>\nlong reachingNone() { return None; }\n"

# (name, second file of the unit, words expected in the report or None to pass)
CASES = [
    ("files that stand alone", COMPLETE.replace("completeName", "otherName"), None),
    ("file leaning on an earlier one", LEANING, "does not compile alone"),
    ("file reaching Xlib", XLIB, "reaches Xlib headers"),
]


def run_case(compiler, second):
    with tempfile.TemporaryDirectory() as build:
        first_src = os.path.join(build, "First.mm")
        second_src = os.path.join(build, "Second.mm")
        unit = os.path.join(build, "mod_objc.mm")
        for path, text in ((first_src, COMPLETE), (second_src, second)):
            with open(path, "w") as f:
                f.write(text)
        with open(unit, "w") as f:
            f.write(f'#include "{first_src}"\n#include "{second_src}"\n')
        command = f"{compiler} -x objective-c++ -Wall -o mod_objc.mm.o -c {unit}"
        # The unit itself builds: only compiling alone shows the fault.
        subprocess.run(command.split() + ["-fsyntax-only"], cwd=build, check=True)
        with open(os.path.join(build, "compile_commands.json"), "w") as f:
            json.dump([{"directory": build, "command": command, "file": unit}], f)
        run = subprocess.run([sys.executable, CHECKER, build, "2"], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True)
        return run.returncode, run.stdout.replace(second_src, "Second.mm")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    failed = 0
    for name, second, expected in CASES:
        status, report = run_case(sys.argv[1], second)
        if expected is None:
            ok = status == 0
        else:
            ok = status == 1 and f"Second.mm: {expected}" in report and "First.mm" not in report
        print(f"{'ok' if ok else 'FAILED'}: {name}")
        if not ok:
            print(report)
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
