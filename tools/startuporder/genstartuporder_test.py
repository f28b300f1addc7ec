#!/usr/bin/env python3
"""Shows that genstartuporder.py lists what a run ran and that its script puts it first.

usage: genstartuporder_test.py CXX_COMPILER

A small program is built with -ffunction-sections; a callgrind dump written here in
callgrind's own compressed form says which of its functions ran. The list must hold
exactly those (with the other names of a constructor's code), and the program linked
with the script must have them ahead of the rest. Run under callgrind, the program
linked with the whole list misses nothing, and one linked with a list that lacks a
function that ran misses that one.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "genstartuporder.py")
sys.path.insert(0, HERE)
import genstartuporder  # noqa: E402

PROGRAM = r"""
struct Kept { Kept(); int n; };
__attribute__((noipa)) Kept::Kept() : n(1) {}
__attribute__((noipa)) int ranFirst(int x) { return x * 3 + 1; }
__attribute__((noipa)) int neverRan(int x) { return x * 5 + 2; }
__attribute__((noipa)) int ranLast(int x) { return x * 7 + 3; }
int main(int argc, char**) {
  Kept k;
  return argc > 5 ? neverRan(k.n) : ranFirst(k.n) + ranLast(argc);
}
"""
RAN = ["_ZN4KeptC1Ev", "_Z8ranFirsti", "_Z7ranLasti", "main"]
LEFT = ["_Z8neverRani"]


def dump(executable):
    """What callgrind writes: names given once with an id, later by id alone; a callee
    in another object (cob/cfn), and a recursion level's suffix."""
    return "\n".join([
        "version: 1", "creator: callgrind-3.19.0", "positions: line", "events: Ir", "",
        "ob=(1) /usr/lib/x86_64-linux-gnu/libc.so.6",
        "fn=(1) __libc_start_main", "0 10",
        f"cob=(2) {executable}", "cfn=(2) main", "calls=1 0", "0 40", "",
        "ob=(2)", "fn=(2)", "0 5",
        "cob=(1)", "cfn=(3) _Z8neverRani", "calls=1 0", "0 1", "",
        "fn=(4) _ZN4KeptC1Ev", "0 3", "",
        "fn=(5) _Z8ranFirsti'2", "0 3", "",
        "fn=(6) _Z7ranLasti", "0 3", "",
        "ob=(1)", "fn=(7) _Z8neverRani", "0 2", "",
    ]) + "\n"


def symbols(executable):
    out = subprocess.run(["nm", "--defined-only", executable], check=True,
                         capture_output=True, text=True).stdout
    return {p[2]: int(p[0], 16) for p in (l.split() for l in out.splitlines()) if len(p) == 3}


def missed(program, work):
    """What the check finds missing from the list program was linked with, in a real
    callgrind run of it."""
    dump = os.path.join(work, "check.cg")
    subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no",
                    f"--callgrind-out-file={dump}", program], check=False,
                   capture_output=True)
    return genstartuporder.missed_functions([dump], program)


def check_faults(build, listed, work):
    """The program linked with the whole list and with one that misses ranLast."""
    stale = os.path.join(work, "stale.txt")
    with open(stale, "w") as f:
        f.writelines(n + "\n" for n in genstartuporder.read_list(listed) if n != "_Z7ranLasti")
    faults = []
    for name, names, expected in (("current", listed, []), ("stale", stale, ["_Z7ranLasti"])):
        script = os.path.join(work, name + ".ld")
        program = os.path.join(work, name)
        genstartuporder.write_script(names, script)
        subprocess.run(build + ["-Wl,-T," + script, "-o", program], check=True)
        found = missed(program, work)
        if found != expected:
            faults.append(f"check: a {name} list misses {found}, not {expected}")
    return faults


def run_tool(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    compiler = argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "program.cpp")
        plain = os.path.join(work, "plain")
        with open(source, "w") as f:
            f.write(PROGRAM)
        build = [compiler, "-O2", "-ffunction-sections", "-Wl,--gc-sections", source]
        subprocess.run(build + ["-o", plain], check=True)
        cg = os.path.join(work, "run.cg")
        with open(cg, "w") as f:
            f.write(dump(plain))

        listed = os.path.join(work, "list.txt")
        result = run_tool("list", plain, listed, cg)
        names = [l.strip() for l in open(listed) if not l.startswith("#")] if not result.returncode else []
        # The complete constructor (C1) shares its code with the base one (C2),
        # whose name its section has.
        expected = sorted(RAN + ["_ZN4KeptC2Ev"])
        if names != expected:
            failures.append(f"list: {names}, expected {expected} ({result.stdout}{result.stderr})")

        script = os.path.join(work, "order.ld")
        ordered = os.path.join(work, "ordered")
        if run_tool("script", listed, script).returncode == 0:
            subprocess.run(build + ["-Wl,-T," + script, "-o", ordered], check=True)
            at = symbols(ordered)
            first = max(at[n] for n in expected if n in at)
            if any(at[n] < first for n in LEFT):
                failures.append("script: a function that did not run lies among those that did")
            # callgrind names nothing the script placed: a list of it would be empty.
            result = run_tool("list", ordered, os.path.join(work, "reordered.txt"), cg)
            if result.returncode == 0 or "KT_STARTUP_ORDER=OFF" not in result.stderr:
                failures.append(f"list: takes a program linked in the order ({result.stderr})")
        else:
            failures.append("script: failed")

        failures += check_faults(build, listed, work)
    for f in failures:
        print("FAIL " + f)
    print("ok" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
