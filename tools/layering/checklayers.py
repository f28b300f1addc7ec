#!/usr/bin/env python3
"""Checks the layering rules that a linker cannot see.

usage: checklayers.py SOURCE_DIR

- Objective-C sources (.mm) lie in mac/ folders, platform/ or tests. A portable
  file (any other) includes no header from a mac/ folder and no Objective-C,
  Foundation or AppKit header, except in the "#ifdef __OBJC__" half of a header.
- AppKit (and Cocoa) headers appear only in the shell, the toolkit and the
  application (in mac/ folders, the __OBJC__ half of a header, or their tests),
  in platform/ and in the test support.
- Tests and the test support (ktcore/testing) may use Objective-C anywhere.
- A module includes only itself and the modules its DEPS reach (its tests also
  those of TEST_DEPS), and neither it nor its DEPS lie in a layer above it.
- Only tests and benchmarks include the shared test support ("testing/...").
  Its helpers for one module lie in ktcore/testing/<module>/, and its libraries
  that are no module's helpers (TESTING_LIBRARIES) are held to a module each:
  they include only what that module reaches, and only code that reaches the
  module includes them.
- No code includes a header from another module's tests/ folder: helpers shared
  between modules live in the test support.

Each fault is printed as "path:line: message"; the exit status is 1 if any.
"""
import os
import re
import sys

# Layers, lowest first, with the modules of each.
LAYERS = [
    ["xclient", "platform", "plat", "loc", "os", "rdr", "io"],
    ["ktauth", "sysauth", "score", "chat", "ftCommon", "print", "screenrecorder",
     "rfb", "ktutil"],
    ["ui"],
    ["mui"],
    # The application, in three steps: the editor below the schemes it drives,
    # the program above them all.
    ["product", "sui"],
    ["smisc", "cloudAuth"],
    ["wyxpermissionscreator"],
]
LAYER = {m: i for i, mods in enumerate(LAYERS) for m in mods}
APPKIT_MODULES = {"ui", "mui", "wyxpermissionscreator"}
# Files below the shell that read an AppKit object they are handed (and link no
# AppKit): the key-event translation of the imaging helpers.
APPKIT_READERS = {"ktcore/base/ktutil/mac/keyEvent.mm"}
MODULE_ROOTS = ["platform", "ktcore", "libs", "apps"]
TESTING_ROOT = "testing"
# Test support libraries under ktcore/testing/ that are named for no module, with
# the module each is held to: the real-input library types as the product does,
# with its keysyms of characters and its X keyboard.
TESTING_LIBRARIES = {"xwindow": "ktutil"}

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".mm", ".m")
OBJC_HEADERS = re.compile(r"^(Foundation|AppKit|Cocoa|objc|GNUstepBase|GNUstepGUI)/")
APPKIT_HEADERS = re.compile(r"^(AppKit|Cocoa|GNUstepGUI)/")
INCLUDE = re.compile(r'^\s*#\s*(?:include|import)\s*[<"]([^>"]+)[>"]')
IF_OPEN = re.compile(r"^\s*#\s*(if|ifdef|ifndef)\b(.*)")
IF_ELSE = re.compile(r"^\s*#\s*(else|elif)\b")
IF_CLOSE = re.compile(r"^\s*#\s*endif\b")
OBJC_CONDITION = re.compile(r"^\s*(__OBJC__|defined\s*\(?\s*__OBJC__\s*\)?)\s*$")
KT_MODULE = re.compile(r"kt_module\(\s*(\w+)([^)]*)\)", re.S)


def parse_modules(root):
    """{name: (directory, deps, test_deps)} from the kt_module calls."""
    modules = {}
    for top in MODULE_ROOTS:
        for d, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [x for x in dirs if not x.startswith(".") and x != "tests"]
            if "CMakeLists.txt" not in files:
                continue
            text = re.sub(r"#[^\n]*", "", open(os.path.join(d, "CMakeLists.txt")).read())
            for m in KT_MODULE.finditer(text):
                lists = {"DEPS": [], "TEST_DEPS": []}
                current = None
                for word in m.group(2).split():
                    if word in ("DEPS", "TEST_DEPS", "TEST_GROUPS", "LIBS", "INCLUDE_DIR"):
                        current = word
                    elif current in lists:
                        lists[current].append(word)
                modules[m.group(1)] = (os.path.relpath(d, root), lists["DEPS"], lists["TEST_DEPS"])
    return modules


def closure(modules, start):
    seen, todo = set(), list(start)
    while todo:
        m = todo.pop()
        if m in seen or m not in modules:
            continue
        seen.add(m)
        todo.extend(modules[m][1])
    return seen


def includes(path):
    """(line number, header, inside an __OBJC__-only block) for each include."""
    stack = []  # one flag per open conditional: does it select Objective-C only?
    out = []
    with open(path, errors="replace") as f:
        for n, line in enumerate(f, 1):
            o = IF_OPEN.match(line)
            if o:
                stack.append(o.group(1) != "ifndef" and bool(OBJC_CONDITION.match(o.group(2))))
            elif IF_ELSE.match(line) and stack:
                stack[-1] = False
            elif IF_CLOSE.match(line) and stack:
                stack.pop()
            else:
                i = INCLUDE.match(line)
                if i:
                    out.append((n, i.group(1), any(stack)))
    return out


def check(root):
    modules = parse_modules(root)
    dir_module = {d: name for name, (d, _, _) in modules.items()}
    faults = []
    for name, (d, deps, test_deps) in sorted(modules.items()):
        if name not in LAYER:
            faults.append("%s/CMakeLists.txt: module %s belongs to no layer" % (d, name))
            continue
        for dep in deps + test_deps:
            if dep not in modules:
                faults.append("%s/CMakeLists.txt: %s declares %s, which is no module" % (d, name, dep))
            elif LAYER.get(dep, -1) > LAYER[name]:
                faults.append("%s/CMakeLists.txt: %s declares %s of a higher layer" % (d, name, dep))

    for top in MODULE_ROOTS + ["tools", "bench"]:
        for d, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [x for x in dirs if not x.startswith(".")]
            rel = os.path.relpath(d, root)
            parts = rel.split(os.sep)
            for f in sorted(files):
                if not f.endswith(SOURCE_SUFFIXES):
                    continue
                faults.extend(check_file(root, os.path.join(rel, f), parts, modules, dir_module))
    return faults


def owner(parts, dir_module):
    """The module a directory belongs to, and whether it is a test directory."""
    for i in range(len(parts), 0, -1):
        name = dir_module.get(os.sep.join(parts[:i]))
        if name:
            return name, "tests" in parts[i:]
    return None, "tests" in parts


def tests_owner(root, rel, header, modules, dir_module):
    """The module whose tests/ folder the included header lies in, or None: named
    from the module ("sui/tests/X.h") or reached by a relative path."""
    segments = header.split("/")
    if len(segments) > 2 and segments[0] in modules and "tests" in segments[1:-1]:
        return segments[0]
    if "/" not in header:
        return None
    target = os.path.normpath(os.path.join(os.path.dirname(rel), header))
    if target.startswith(".."):
        return None
    name, in_tests = owner(target.split(os.sep)[:-1], dir_module)
    return name if in_tests and os.path.exists(os.path.join(root, target)) else None


def supported_module(name, modules):
    """The module a folder of the test support (or its include segment) is held to."""
    return name if name in modules else TESTING_LIBRARIES.get(name)


def check_file(root, rel, parts, modules, dir_module):
    faults = []
    in_platform = parts[0] == "platform"
    in_mac = "mac" in parts
    objc_file = rel.endswith((".mm", ".m"))
    module, in_tests = owner(parts, dir_module)
    in_testing = parts[:2] == ["ktcore", TESTING_ROOT]
    if in_testing and len(parts) > 2 and supported_module(parts[2], modules):
        # A helper for one module's users is held to that module's tests' rules.
        module, in_tests = supported_module(parts[2], modules), True
    allowed = None
    if module:
        declared = modules[module][1] + (modules[module][2] if in_tests else [])
        allowed = closure(modules, [module] + declared)
    # Test code, the test support and the benchmarks and tools (executables made
    # outside the modules) are no portable product code.
    test_code = in_tests or in_testing or parts[0] in ("bench", "tools")
    if objc_file and not (in_platform or in_mac or test_code):
        faults.append(rel + ": Objective-C source outside a mac/ folder")
    for n, header, objc_only in includes(os.path.join(root, rel)):
        where = "%s:%d: " % (rel, n)
        first = header.split("/")[0]
        if not in_platform and not in_mac and not objc_file and not test_code:
            if "/mac/" in "/" + header:
                faults.append(where + "portable file includes %s from a mac/ folder" % header)
            elif OBJC_HEADERS.match(header) and not objc_only:
                faults.append(where + "portable file includes Objective-C header %s" % header)
        appkit_here = in_platform or test_code and module is None or rel in APPKIT_READERS or (
            module in APPKIT_MODULES and (in_mac or objc_only or in_tests))
        if APPKIT_HEADERS.match(header) and not appkit_here:
            faults.append(where + "AppKit header %s outside the shell, toolkit and application" % header)
        if first == TESTING_ROOT and "/" in header and not (in_tests or in_testing or parts[0] == "bench"):
            faults.append(where + "only tests include the test support (%s)" % header)
        segments = header.split("/")
        held = len(segments) > 2 and supported_module(segments[1], modules)
        if first == TESTING_ROOT and held and allowed is not None and held not in allowed:
            faults.append(where + "%s includes %s, the test support of %s, which it does not reach"
                          % (module, header, held))
        helper_of = tests_owner(root, rel, header, modules, dir_module)
        if helper_of and helper_of != module:
            faults.append(where + "includes %s from the tests of %s; helpers shared between "
                          "modules live in ktcore/%s/" % (header, helper_of, TESTING_ROOT))
        if allowed is not None and first in modules and first not in allowed:
            if LAYER.get(first, -1) > LAYER.get(module, -1):
                faults.append(where + "%s includes %s of a higher layer" % (module, header))
            else:
                faults.append(where + "%s includes %s but does not declare %s" % (module, header, first))
    return faults


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    faults = check(argv[1])
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
