#!/usr/bin/env python3
"""Shows that checklayers.py passes the real tree and reports each planted fault.

usage: checklayers_test.py SOURCE_DIR

Each case copies a small tree of a few modules, plants one file and expects the
checker to fail naming it (or, for the allowed forms, to pass).
"""
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import checklayers  # noqa: E402

TREE = {
    "ktcore/base/plat/CMakeLists.txt": "kt_module(plat DEPS loc)\n",
    "ktcore/base/plat/String.h": "#include <string>\n",
    "ktcore/base/plat/tests/Helper.h": "#include <string>\n",
    "ktcore/base/loc/CMakeLists.txt": "kt_module(loc DEPS plat)\n",
    "ktcore/base/rdr/CMakeLists.txt": "kt_module(rdr DEPS plat)\n",
    "ktcore/base/io/CMakeLists.txt": "kt_module(io DEPS plat)\n",
    "ktcore/base/ktutil/CMakeLists.txt": "kt_module(ktutil DEPS plat)\n",
    "ktcore/libs/ktauth/CMakeLists.txt": "kt_module(ktauth DEPS plat loc TEST_DEPS rdr)\n",
    "ktcore/uilibs/ui/CMakeLists.txt":
        "kt_module(ui DEPS ktauth TEST_GROUPS keys=Key*.*:Focus*.* LIBS kt_gnustep_gui)\n",
}

OBJC_HALF = '#ifdef __OBJC__\n#include <Foundation/Foundation.h>\n#endif\n'
NOT_OBJC_HALF = '#ifndef __OBJC__\n#include <Foundation/Foundation.h>\n#endif\n'

# (name, planted file, its text, words expected in the report or None to pass)
CASES = [
    ("upward include", "ktcore/base/plat/Up.cpp", '#include "ktauth/Permissions.h"\n',
     "higher layer"),
    ("undeclared module of the same layer", "ktcore/base/rdr/Side.cpp", '#include "io/FdHandler.h"\n',
     "does not declare io"),
    ("declared module through a dependency", "ktcore/uilibs/ui/Deep.cpp", '#include "loc/Localize.h"\n',
     None),
    ("test-only module from the sources", "ktcore/libs/ktauth/Use.cpp", '#include "rdr/InStream.h"\n',
     "does not declare rdr"),
    ("test-only module from the tests", "ktcore/libs/ktauth/tests/UseTest.cpp",
     '#include "rdr/InStream.h"\n', None),
    ("mac header in a portable file", "ktcore/base/plat/Port.cpp", '#include "plat/mac/Bridge.h"\n',
     "mac/ folder"),
    ("Foundation in a portable header", "ktcore/base/plat/Bridge.h", "#import <Foundation/NSString.h>\n",
     "Objective-C header"),
    ("Foundation in the __OBJC__ half", "ktcore/base/plat/Half.h", OBJC_HALF, None),
    ("Foundation in the other half", "ktcore/base/plat/Other.h", NOT_OBJC_HALF, "Objective-C header"),
    ("Objective-C source outside mac/", "ktcore/base/plat/Bridge.mm", "", "outside a mac/ folder"),
    ("AppKit in the platform base", "ktcore/base/plat/mac/Win.mm", "#include <AppKit/AppKit.h>\n",
     "AppKit header"),
    ("AppKit in the shell's mac/", "ktcore/uilibs/ui/mac/Win.mm", "#include <AppKit/AppKit.h>\n", None),
    ("AppKit in the __OBJC__ half of a shell header", "ktcore/uilibs/ui/Win.h",
     "#ifdef __OBJC__\n#include <AppKit/NSView.h>\n#endif\n", None),
    ("AppKit in a portable shell header", "ktcore/uilibs/ui/Win.h", "#include <AppKit/NSView.h>\n",
     "Objective-C header"),
    ("AppKit in a test of the permission model", "ktcore/libs/ktauth/tests/WinTest.mm",
     "#include <AppKit/AppKit.h>\n", "AppKit header"),
    ("test support in a module's sources", "ktcore/base/rdr/Helper.cpp",
     '#include "testing/TempDir.h"\n', "only tests"),
    ("test support in a benchmark", "bench/StartBench.cpp",
     '#include "testing/platform/Helper.h"\n', None),
    ("another module's test helper", "ktcore/libs/ktauth/tests/UseTest.cpp",
     '#include "plat/tests/Helper.h"\n', "from the tests of plat"),
    ("another module's test helper by a relative path", "ktcore/libs/ktauth/tests/UseTest.cpp",
     '#include "../../../base/plat/tests/Helper.h"\n', "from the tests of plat"),
    ("the module's own test helper", "ktcore/base/plat/tests/UseTest.cpp",
     '#include "plat/tests/Helper.h"\n', None),
    ("test support of a module the test reaches", "ktcore/libs/ktauth/tests/UseTest.cpp",
     '#include "testing/plat/Helper.h"\n', None),
    ("test support of a module the test does not reach", "ktcore/base/rdr/tests/UseTest.cpp",
     '#include "testing/ktauth/Helper.h"\n', "does not reach"),
    ("test support above its module", "ktcore/testing/plat/Helper.h",
     '#include "ktauth/Permissions.h"\n', "higher layer"),
    ("test support in a tool", "tools/gen/Gen.cpp", '#include "testing/TempDir.h"\n', "only tests"),
    ("the real-input library in a benchmark", "bench/Bench.cpp",
     '#include "testing/xwindow/XInput.h"\n', None),
    ("the real-input library on what its module reaches", "ktcore/testing/xwindow/XInput.cpp",
     '#include "plat/String.h"\n', None),
    ("the real-input library above its module", "ktcore/testing/xwindow/XInput.cpp",
     '#include "ui/Win.h"\n', "higher layer"),
    ("the real-input library in a test that does not reach its module",
     "ktcore/base/rdr/tests/UseTest.cpp", '#include "testing/xwindow/XInput.h"\n', "does not reach"),
    ("upward declaration", "ktcore/base/rdr/CMakeLists.txt", "kt_module(rdr DEPS plat ui)\n",
     "declares ui of a higher layer"),
]


def run_case(path, text):
    root = tempfile.mkdtemp(prefix="checklayers-")
    try:
        for p, t in list(TREE.items()) + [(path, text)]:
            os.makedirs(os.path.dirname(os.path.join(root, p)), exist_ok=True)
            with open(os.path.join(root, p), "w") as f:
                f.write(t)
        return checklayers.check(root)
    finally:
        shutil.rmtree(root)


def main(argv):
    failures = 0
    real = checklayers.check(argv[1])
    if real:
        print("the tree itself fails:\n  " + "\n  ".join(real))
        failures += 1
    for name, path, text, expected in CASES:
        faults = run_case(path, text)
        if expected is None and faults:
            print("%s: reported %s" % (name, faults))
            failures += 1
        elif expected is not None and not any(expected in f and path in f for f in faults):
            print("%s: expected a report with %r, got %s" % (name, expected, faults))
            failures += 1
    print("%d cases, %d failed" % (len(CASES) + 1, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
