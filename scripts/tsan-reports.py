#!/usr/bin/env python3
"""Judges the reports that a ThreadSanitizer build wrote (run-isolated.sh hands
each test its log_path) and prints those that are faults of ours.

usage: tsan-reports.py LOG...

The shared libraries we call (GNUstep, the Objective-C runtime, cairo and the
rest) are not instrumented, and they take their own locks in orders of their
own (class initialisation, the user defaults, font caches). A suppression
cannot tell those apart: a `deadlock:` entry drops a report when any frame of
any of its stacks matches, so naming the libraries also hid a cycle between
mutexes of ours that closed in a callback a library calls (its frame lies
below ours). Here a lock-order inversion is dropped only when every lock in it
was taken by a library itself: the first frame of every stack below the
sanitizer's own interceptor lies in a shared library. Our own code is linked
statically into the executables, so none of its frames does. A lock of ours
taken through a library (an NSLock, @synchronized) counts as the library's.

A data race is dropped only when every access in it was made by the C library's
locale code (newlocale, freelocale and what they call: documented thread-safe,
guarded by locks of the C library's own that the sanitizer does not see): the
first frame past the sanitizer's interceptor of each access lies in libc and in
its locale sources, or in the string copy newlocale makes of a name (libc keeps
no frame pointers, so newlocale's own frame is lost above it). An access whose
stack the sanitizer could not restore says nothing; one such access at least must
be shown to be libc's. A race with any access of ours, or on memory that we
allocated, is kept.

Everything else in the logs is printed. Exit status 1 when some report is
kept, else 0.
"""
import re
import sys

SEPARATOR = "=================="
WARNING = re.compile(r"^WARNING: ThreadSanitizer: (.*?)(?: \(pid=\d+\))?$")
INVERSION = "lock-order-inversion (potential deadlock)"
RACE = "data race"
FRAME = re.compile(r"^\s+#(\d+) .*\(([^()]+)\+0x[0-9a-f]+\)$")
# A stack's heading in a race: an access ("Write of size 8 at ... by thread T1:",
# "Previous atomic read ...") or where the memory came from ("Location is heap
# block ..."); the others (threads', mutexes' creation) say nothing of the race.
RACE_STACK = re.compile(r"^  (Previous )?(atomic )?(read|write) of size|^  Location is",
                        re.IGNORECASE)
UNRESTORED = "[failed to restore the stack]"
LIBC = re.compile(r"^libc\.so")
# A libc frame's source: its locale code, or the copy of a name it makes.
LIBC_LOCALE_SOURCE = re.compile(r" (locale/\S+|string/strn?dup\.c):\d+ \(")
SANITIZER = re.compile(r"^libtsan\.so")
# A shared object: every module but the executables, which hold all our code.
THEIR_LOCK_SITES = re.compile(r"\.so(\.[0-9.]+)?$")
# The count at exit counts the dropped reports too.
COUNT = re.compile(r"^ThreadSanitizer: reported \d+ warnings$")


def stacks(block):
    """The (number, module) of each stack's frames, in order."""
    out = []
    for line in block:
        m = FRAME.match(line)
        if not m:
            continue
        number = int(m.group(1))
        if number == 0:
            out.append([])
        if out:
            out[-1].append((number, m.group(2).rsplit("/", 1)[-1]))
    return out


def lock_site(frames):
    """The module of the frame that called the sanitizer's interceptor; "" when
    that frame is missing from the stack."""
    expected = 0
    for number, module in frames:
        if number != expected:
            return ""
        if not SANITIZER.match(module):
            return module
        expected += 1
    return ""


def race_stacks(block):
    """The frame lines of each access and location stack of a race, in order; an
    empty list for a stack the sanitizer could not restore."""
    out, current = [], None
    for line in block:
        if RACE_STACK.match(line):
            current = []
            out.append(current)
        elif not line.startswith("    "):
            current = None
        elif current is not None and line.strip() != UNRESTORED:
            current.append(line)
    return out


def libc_locale_access(frames):
    """True when the first frame past the sanitizer's interceptor lies in libc's
    locale code."""
    for line in frames:
        m = FRAME.match(line)
        if not m:
            return False
        module = m.group(2).rsplit("/", 1)[-1]
        if not SANITIZER.match(module):
            return bool(LIBC.match(module) and LIBC_LOCALE_SOURCE.search(line))
    return False


def lock_cycle_theirs(block):
    """True for a lock-order inversion among the libraries' own locks."""
    found = stacks(block)
    return bool(found) and all(THEIR_LOCK_SITES.search(lock_site(s)) for s in found)


def race_theirs(block):
    """True for a race whose every access is libc's locale code's own."""
    found = race_stacks(block)
    restored = [s for s in found if s]
    return bool(restored) and all(libc_locale_access(s) for s in restored)


def theirs(block):
    """True for a report wholly inside the libraries, as the two rules above say."""
    m = WARNING.match(block[0]) if block else None
    if m and m.group(1) == INVERSION:
        return lock_cycle_theirs(block)
    if m and m.group(1) == RACE:
        return race_theirs(block)
    return False


def split(lines):
    """(report, lines) pairs: report is True for a block between separators
    that holds a warning."""
    parts, current, inside = [], [], False
    for line in lines:
        if line == SEPARATOR:
            if inside:
                parts.append((True, current))
                current, inside = [], False
            else:
                if current:
                    parts.append((False, current))
                current, inside = [], True
            continue
        current.append(line)
    if current:
        parts.append((inside, current))
    return parts


def main(paths):
    kept = 0
    for path in paths:
        with open(path, errors="replace") as f:
            lines = f.read().splitlines()
        for report, block in split(lines):
            if report and theirs(block):
                continue
            if not report:
                block = [line for line in block if not COUNT.match(line)]
                if not any(line.strip() for line in block):
                    continue
            kept += report
            text = [SEPARATOR] + block + [SEPARATOR] if report else block
            print("\n".join(text))
    return 1 if kept else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
