#!/usr/bin/env python3
"""Shows that genstartuporder.py lists what a run ran and that its script puts it first.

usage: genstartuporder_test.py CXX_COMPILER

A small program is built with -ffunction-sections; a callgrind dump written here in
callgrind's own compressed form says which of its functions ran. The list must hold
exactly those (with the other names of a constructor's code), the program linked with
the script must have them ahead of the rest, and the check must fail once most of the
list is gone.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "genstartuporder.py")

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

        if run_tool("check", plain, listed).returncode != 0:
            failures.append("check: fails on a current list")
        stale = os.path.join(work, "stale.txt")
        with open(stale, "w") as f:
            f.write("\n".join(["_Z9renamed1v", "_Z9renamed2v"] + RAN[:1]) + "\n")
        result = run_tool("check", plain, stale)
        if result.returncode == 0 or "_Z9renamed1v" not in result.stdout:
            failures.append(f"check: passes a stale list ({result.stdout})")
    for f in failures:
        print("FAIL " + f)
    print("ok" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
