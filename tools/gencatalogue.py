#!/usr/bin/env python3
"""Turns a catalogue table (*.strings) into the catalogue's C++ source and header.

Table format (UTF-8):
    # comment
    namespace <C++ namespace>                 required, once
    function  <name>                          default registerTranslations
    initclass <name>                          default TranslationsInit
    key <key>                                 starts an entry
    <lang> "<text>"                           one line per language: de es fr en pt zh
        "<more text>"                         an indented literal continues the text
Texts are C string literals: \\n \\t \\r \\" \\\\ are the only escapes.
Entries are emitted language by language, keys in strcmp order, as constant
tables that the catalogue function hands to the store in one call; the texts of
every language but English in a section of that language's own.
"""
import re
import sys

LANGS = ["de", "es", "fr", "en", "pt", "zh"]
# Its texts are plain literals, merged with the program's other strings; those of
# the other languages go to a section each (placed together by
# cmake/KtStartupOrder.cmake's script).
SOURCE_LANG = "en"
TEXTS_SECTION = ".rodata.texts."
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\"}
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')


class TableError(Exception):
    pass


def unescape(body, where):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == "\\":
            if i + 1 >= len(body) or body[i + 1] not in ESCAPES:
                raise TableError(f"{where}: unknown escape in {body!r}")
            out.append(ESCAPES[body[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def literals(rest, where):
    rest = rest.strip()
    pos, texts = 0, []
    while pos < len(rest):
        m = LITERAL.match(rest, pos)
        if not m:
            raise TableError(f"{where}: expected a quoted text, got {rest[pos:]!r}")
        texts.append(unescape(m.group(1), where))
        pos = m.end()
        while pos < len(rest) and rest[pos] in " \t":
            pos += 1
    return "".join(texts)


def parse(path):
    meta = {"function": "registerTranslations", "initclass": "TranslationsInit"}
    entries = {}  # key -> {lang: text}
    order = []
    key = lang = None
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            where = f"{path}:{n}"
            line = raw.rstrip("\n")
            stripped = line.strip()
            if not stripped or stripped.startswith("#"):
                continue
            if line[0] in " \t" and stripped.startswith('"'):
                if key is None or lang is None:
                    raise TableError(f"{where}: continuation without a text")
                entries[key][lang] += literals(stripped, where)
                continue
            word, _, rest = stripped.partition(" ")
            if word in ("namespace", "function", "initclass"):
                meta[word] = rest.strip()
            elif word == "key":
                key, lang = rest.strip(), None
                if not re.fullmatch(r"[A-Za-z0-9_]+", key):
                    raise TableError(f"{where}: bad key {key!r}")
                if key in entries:
                    raise TableError(f"{where}: key {key} given twice")
                entries[key] = {}
                order.append(key)
            elif word in LANGS:
                if key is None:
                    raise TableError(f"{where}: text before any key")
                if word in entries[key]:
                    raise TableError(f"{where}: {key} has two {word} texts")
                lang = word
                entries[key][lang] = literals(rest, where)
            else:
                raise TableError(f"{where}: unknown line {stripped!r}")
    if "namespace" not in meta:
        raise TableError(f"{path}: no namespace line")
    for k, texts in entries.items():
        missing = [l for l in LANGS if l not in texts]
        if missing:
            raise TableError(f"{path}: {k} has no text in {', '.join(missing)}")
    return meta, entries


def c_literal(text):
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\t":
            out.append("\\t")
        elif ch == "\r":
            out.append("\\r")
        elif ch == "?":
            out.append("\\?")  # no trigraphs
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def strcmp_key(k):
    return k.encode("utf-8")


def emit(meta, entries, cpp_path, hdr_path, header_include):
    ns, fn, cls = meta["namespace"], meta["function"], meta["initclass"]
    keys = sorted(entries, key=strcmp_key)
    guard = re.sub(r"[^A-Za-z0-9]", "_", header_include).upper()
    hdr = [
        "// Generated from a catalogue table; edit the table, not this file.",
        f"#ifndef {guard}",
        f"#define {guard}",
        "",
        f"namespace {ns} {{",
        "",
        "// Adds the catalogue to the translation store on its first call.",
        f"void {fn}();",
        "",
        "// One static object in each unit that shows the catalogue's texts, placed first.",
        f"class {cls} {{",
        "public:",
        f"  {cls}();",
        "};",
        "",
        f"// The catalogue's keys in strcmp order and its size, for consistency checks.",
        f"extern const char* const {fn}Keys[];",
        f"extern const unsigned {fn}KeyCount;",
        "",
        f"}}  // namespace {ns}",
        "",
        f"#endif",
        "",
    ]
    cpp = [
        "// Generated from a catalogue table; edit the table, not this file.",
        f'#include "{header_include}"',
        "",
        '#include "loc/Localize.h"',
        "",
        f"namespace {ns} {{",
        "",
        "namespace {",
        f"unsigned int registrations{fn} = 0;",
        "",
    ]
    for lang in LANGS:
        if lang != SOURCE_LANG:
            cpp.append(f"// A language's texts in {TEXTS_SECTION}{lang}: all catalogues' lie together,")
            cpp.append("// apart from the keys, and only the language in use is read.")
            for i, k in enumerate(keys):
                cpp.append(f'const char {lang}{i}[] __attribute__((section("{TEXTS_SECTION}{lang}"))) =')
                cpp.append(f"    {c_literal(entries[k][lang])};")
        cpp.append(f"const char* const texts_{lang}[] = {{")
        for i, k in enumerate(keys):
            cpp.append(f"  {lang}{i}," if lang != SOURCE_LANG else f"  {c_literal(entries[k][lang])},")
        cpp.append("};")
        cpp.append("")
    cpp += ["}  // namespace", ""]
    cpp.append(f"const char* const {fn}Keys[] = {{")
    for k in keys:
        cpp.append(f"  {c_literal(k)},")
    cpp += ["};", f"const unsigned {fn}KeyCount = {len(keys)};", ""]
    cpp += [
        "namespace {",
        "// Constant tables: registering costs nothing at load; the store reads a",
        "// language's texts when that language is first needed.",
        f"const loc::Catalogue catalogue{fn} = {{",
        f"  {fn}Keys,",
        f"  {len(keys)},",
        "  {",
    ]
    for lang in LANGS:
        cpp.append(f'    {{"{lang}", texts_{lang}}},')
    cpp += [
        "  },",
        "};",
        "}  // namespace",
        "",
        f"void {fn}() {{",
        f"  if (registrations{fn}++ != 0) return;",
        f"  loc::Localize::instance()->addCatalogue(&catalogue{fn});",
        "}",
        "",
        f"{cls}::{cls}() {{ {fn}(); }}",
        "",
        f"}}  // namespace {ns}",
        "",
    ]
    for path, lines in ((hdr_path, hdr), (cpp_path, cpp)):
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))


def main(argv):
    if len(argv) != 4:
        print("usage: gencatalogue.py TABLE OUT.cpp OUT.h", file=sys.stderr)
        return 2
    table, cpp_path, hdr_path = argv[1:]
    parts = hdr_path.replace("\\", "/").split("/")
    header_include = "/".join(parts[-2:])
    try:
        meta, entries = parse(table)
    except TableError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    import os
    os.makedirs(os.path.dirname(cpp_path), exist_ok=True)
    os.makedirs(os.path.dirname(hdr_path), exist_ok=True)
    emit(meta, entries, cpp_path, hdr_path, header_include)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
