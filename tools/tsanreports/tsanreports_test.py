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

# What a race between two threads' newlocale and freelocale shows: the C library's
# locale code past the allocator's interceptors, our caller below it.
FREE = "    #0 free tsan_interceptors_posix.cpp:706 (libtsan.so.2+0x47e82)"
MALLOC = "    #0 malloc tsan_interceptors_posix.cpp:647 (libtsan.so.2+0x3ebb8)"
UNLOAD = "    #1 _nl_unload_locale locale/loadlocale.c:379 (libc.so.6+0x337bd)"
FREELOCALE = "    #1 __freelocale locale/freelocale.c:45 (libc.so.6+0x34ac6)"
LOCALE_DATA = "    #1 _nl_intern_locale_data locale/loadlocale.c:156 (libc.so.6+0x3310a)"
NAME_COPY = "    #1 __GI___strndup string/strndup.c:43 (libc.so.6+0x9f529)"
SORT = "    #1 msort_with_tmp stdlib/msort.c:60 (libc.so.6+0x3d6f1)"
CALLER = "    #2 operator() LocaleSetter.cpp:40 (loc_tests+0x30441)"
OUR_WRITE = "    #0 loc::LocaleSetter::LocaleSetter(char const*) LocaleSetter.cpp:41 (loc_tests+0x303ed)"
OUR_ALLOC = "    #1 loc::Localize::add() Localize.cpp:200 (loc_tests+0x62abe)"
UNRESTORED = ["    [failed to restore the stack]"]


def race(first, previous, location=None):
    """A race between two threads' accesses (each an interceptor's and libc's frames,
    or one of ours, or none restored), with the threads' creation, which is ours."""
    lines = [SEP, "WARNING: ThreadSanitizer: data race (pid=7)"]
    for heading, frames in (("Write of size 8 at 0x1 by thread T1", first),
                            ("Previous write of size 8 at 0x1 by thread T2", previous)):
        lines += ["  %s:" % heading] + list(frames) + ([CALLER] if frames != UNRESTORED else [])
        lines.append("")
    if location:
        lines += ["  Location is heap block of size 16 at 0x1 allocated by thread T1:"]
        lines += location + [""]
    for thread in ("T1", "T2"):
        lines += ["  Thread %s (tid=9, running) created by main thread at:" % thread,
                  "    #0 pthread_create tsan_interceptors_posix.cpp:1001 (libtsan.so.2+0x5e686)",
                  "    #1 testing::Test::Run() <null> (loc_tests+0xbc076)", ""]
    return lines + ["SUMMARY: ThreadSanitizer: data race locale/loadlocale.c:379", SEP]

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
    ("locale data that one thread's newlocale made and another's freelocale freed",
     race([FREE, UNLOAD], [MALLOC, NAME_COPY]) + race([FREE, FREELOCALE], [MALLOC, LOCALE_DATA])
     + COUNT, 0, False),
    ("freelocale against an access whose stack was not restored",
     race([FREE, FREELOCALE], UNRESTORED), 0, False),
    ("freelocale against an access of ours", race([FREE, FREELOCALE], [OUR_WRITE]), 1, True),
    ("the locale code on memory that we allocated",
     race([FREE, FREELOCALE], [MALLOC, LOCALE_DATA], [MALLOC, OUR_ALLOC]), 1, True),
    ("libc's other code against its locale code", race([FREE, SORT], [MALLOC, NAME_COPY]), 1,
     True),
    ("a race with no stack restored", race(UNRESTORED, UNRESTORED), 1, True),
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
