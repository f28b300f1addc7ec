#!/usr/bin/env python3
"""Regenerates the interface images and compares them with the committed ones.

usage: checkimages.py SOURCE_DIR OUTPUT_DIR

Runs tools/genimages.py into OUTPUT_DIR (a directory of the build tree) and
fails, naming them, on images that differ, are missing or are no longer made.
"""
import filecmp
import os
import shutil
import subprocess
import sys

RESOURCES = "apps/wyxpermissionscreator/Resources"


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    source, out = argv[1], argv[2]
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    subprocess.check_call([sys.executable, os.path.join(source, "tools", "genimages.py"), out])
    committed_dir = os.path.join(source, RESOURCES)
    made = {f for f in os.listdir(out) if f.endswith(".png")}
    committed = {f for f in os.listdir(committed_dir) if f.endswith(".png")}
    faults = ["%s: made but not committed" % f for f in sorted(made - committed)]
    faults += ["%s: committed but no longer made" % f for f in sorted(committed - made)]
    faults += ["%s: differs from the committed image" % f for f in sorted(made & committed)
               if not filecmp.cmp(os.path.join(out, f), os.path.join(committed_dir, f), shallow=False)]
    for f in faults:
        print(f)
    print("%d images made, %d committed, %d faults" % (len(made), len(committed), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
