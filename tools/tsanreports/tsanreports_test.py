#!/usr/bin/env python3
"""Shows which planted ThreadSanitizer reports scripts/tsan-reports.py drops.

usage: tsanreports_test.py SOURCE_DIR

Each case writes a log as the sanitizer writes one and expects the filter's
status and whether the report is printed.
"""
import os
import subprocess
import sys
import tempfile

SEP = "=================="
LOCK = "    #0 pthread_mutex_lock sanitizer_common_interceptors.inc:4324 (libtsan.so.2+0x558e1)"
GNUSTEP = "    #1 <null> <null> (libgnustep-base.so.1.28+0x2bdeae)"
RUNTIME = "    #1 objc_mutex_lock <null> (libobjc.so.4+0xeeae)"
CAIRO = "    #1 <null> <null> (libcairo.so.2+0x7a1b2)"
OURS = "    #1 std::mutex::lock() std_mutex.h:100 (plat_tests+0x25ec)"
# A frame of GNUstep below one of ours: the sort that called our comparator.
GNUSTEP_CALLER = "    #2 <null> <null> (libgnustep-base.so.1.28+0x1fd11c)"
MAIN = "    #3 __libc_start_call_main libc_start_call_main.h:58 (libc.so.6+0x27249)"


def inversion(*stacks):
    lines = [SEP, "WARNING: ThreadSanitizer: lock-order-inversion (potential deadlock) (pid=7)",
             "  Cycle in lock order graph: M1 (0x1) => M2 (0x2) => M1", ""]
    for i, stack in enumerate(stacks):
        lines.append("  Mutex M%d acquired here while holding mutex M%d in main thread:"
                     % (i + 1, i))
        lines += [LOCK] + list(stack) + [MAIN, ""]
    return lines + ["SUMMARY: ThreadSanitizer: lock-order-inversion (potential deadlock)", SEP]


RACE = [SEP, "WARNING: ThreadSanitizer: data race (pid=7)",
        "  Write of size 4 at 0x1 by thread T1:", GNUSTEP, MAIN, SEP]
COUNT = ["ThreadSanitizer: reported 1 warnings"]

# (name, log lines, expected status, whether a report is printed)
CASES = [
    ("GNUstep's and the runtime's own locks", inversion([GNUSTEP], [RUNTIME]) + COUNT, 0, False),
    ("cairo's own locks", inversion([CAIRO], [CAIRO]) + COUNT, 0, False),
    ("a cycle of ours closed in a GNUstep callback",
     inversion([OURS, GNUSTEP_CALLER], [OURS]) + COUNT, 1, True),
    ("ours held while GNUstep locks, GNUstep's held while we lock",
     inversion([GNUSTEP], [OURS, GNUSTEP_CALLER]), 1, True),
    ("cairo's lock held while we lock", inversion([CAIRO], [OURS]), 1, True),
    ("a race inside GNUstep", RACE, 1, True),
    ("a stack with no frame past the interceptor", inversion([], [GNUSTEP]), 1, True),
    ("a dropped report among kept ones",
     inversion([GNUSTEP], [RUNTIME]) + inversion([OURS], [OURS]), 1, True),
]


def main(source_dir):
    script = os.path.join(source_dir, "scripts", "tsan-reports.py")
    faults = 0
    with tempfile.TemporaryDirectory() as scratch:
        for name, lines, status, printed in CASES:
            log = os.path.join(scratch, "report.7")
            with open(log, "w") as f:
                f.write("\n".join(lines) + "\n")
            run = subprocess.run([sys.executable, script, log], capture_output=True, text=True)
            shown = "WARNING: ThreadSanitizer" in run.stdout
            if run.returncode != status or shown != printed:
                print("%s: status %d, report %s; expected %d, %s\n%s"
                      % (name, run.returncode, "printed" if shown else "dropped", status,
                         "printed" if printed else "dropped", run.stdout + run.stderr))
                faults += 1
    print("%d of %d cases as expected" % (len(CASES) - faults, len(CASES)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
