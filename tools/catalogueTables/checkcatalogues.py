#!/usr/bin/env python3
"""Consistency check over every built-in catalogue table.

usage: checkcatalogues.py SOURCE_DIR

Reads each table with the generator's own parser and checks what the build cannot:
the fixed list of catalogues and their key counts, key names and prefixes, no key in
two catalogues, keys emitted in strcmp order, the same placeholders in every
language of a key, the "&" mnemonic rules, marked-up texts that parse as markup,
names with the registered sign and addresses under the reserved example domain.
Prints one line per fault and exits 1 when there is any.
"""
import os
import re
import sys
import tempfile
import xml.dom.minidom
import xml.parsers.expat

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.dirname(HERE)
sys.path.insert(0, TOOLS)
import gencatalogue  # noqa: E402

TOTAL_KEYS = 736

# (table, namespace, function, key prefixes, key count)
CATALOGUES = [
    ("libs/sui/suiTranslations.strings", "sui", None, ["sui_"], 182),
    ("ktcore/uilibs/ui/uiTranslations.strings", "ui", None,
     ["ui_button_", "ui_menu_", "ui_getfileorfolderdialog_", "ui_wfiledialog_"], 26),
    ("apps/wyxpermissionscreator/wyxpermissionscreatorTranslations.strings",
     "wyxpermissionscreator", None, [""], 11),
    ("ktcore/base/plat/platTranslations.strings", "plat", None, ["plat_"], 19),
    ("libs/smisc/smiscTranslations.strings", "smisc", None, ["smisc_"], 195),
    ("ktcore/libs/ktauth/ktauthTranslations.strings", "ktauth", None, ["ktauth_"], 20),
    ("libs/chat/chatTranslations.strings", "chat", None, ["chat_"], 25),
    ("libs/ftCommon/ftCommonTranslations.strings", "ftCommon", None, ["ftCommon_", "ft_"], 12),
    ("libs/print/printTranslations.strings", "print", None, ["print_"], 31),
    ("libs/screenrecorder/screenrecorderTranslations.strings", "screenrecorder", None,
     ["screenrecorder_"], 71),
    ("libs/cloudAuth/cloudAuthTranslations.strings", "cloudAuth", None, ["cloudauth_"], 19),
    ("libs/score/scoreTranslations.strings", "score", None, ["score_"], 12),
    ("ktcore/libs/sysauth/sysauthTranslations.strings", "sysauth", None, ["sysauth_"], 20),
    ("ktcore/libs/product/productTranslations.strings", "product", None, ["product_"], 7),
    ("ktcore/uilibs/mui/muiTranslations.strings", "mui", None, ["mui_"], 16),
    ("ktcore/base/ktutil/ktutilTranslations.strings", "ktutil", None, ["ktutil_"], 8),
    ("ktcore/uilibs/ui/AppMenuBarTranslations.strings", "ui",
     "registerAppMenuBarTranslations", ["ui_appmenubar_"], 13),
    ("ktcore/base/loc/locTranslations.strings", "loc", None, ["loc_"], 27),
    ("ktcore/base/io/ioTranslations.strings", "io", None, ["io_"], 22),
]

# The application's keys carry no prefix, except its display name.
APP_NAMESPACE = "wyxpermissionscreator"
APP_NAME_KEY = "wyxpermissionscreator_app_name_r"

# Labels that carry more than one mnemonic, as the texts are given.
EXTRA_MNEMONICS = {("update_ui_button", "es"): 2}

# A directive of loc::format: '%', then '+', '.N' and 'i$' each at most once in
# any order, then D, S or X; "%%" is a percent sign.
MODIFIER = re.compile(r"\+|\.[1-9][0-9]*|[1-9][0-9]*\$")
MARKUP_ELEMENTS = {"div", "span", "b", "i", "u", "a", "font", "ul", "li", "br"}
FREE_ATTRIBUTE_ELEMENTS = {"div", "span", "ul", "li", "a", "body"}
STYLE_ATTRIBUTES = {"style", "color", "size"}
URL = re.compile(r"https?://([^/\s\"'<>]+)")


class Faults:
    def __init__(self):
        self.lines = []

    def __call__(self, where, message):
        self.lines.append(f"{where}: {message}")


def directives(text):
    """The placeholders of text in order, or None when a '%' starts no directive."""
    found, i = [], 0
    while True:
        i = text.find("%", i)
        if i < 0:
            return found
        if text.startswith("%%", i):
            i += 2
            continue
        j, seen = i + 1, set()
        while True:
            m = MODIFIER.match(text, j)
            if not m:
                break
            kind = m.group(0)[0] if m.group(0)[0] in "+." else "$"
            if kind in seen:
                return None
            seen.add(kind)
            j = m.end()
        if j >= len(text) or text[j] not in "DSX":
            return None
        found.append(text[i:j + 1])
        i = j + 1


def is_markup(key):
    return "_marked_up" in key or "_html" in key


def mnemonics(text):
    """Positions of the mnemonic marks; None when an "&" marks nothing."""
    marks, i = [], 0
    while i < len(text):
        if text[i] == "&":
            if text.startswith("&&", i):
                i += 2
                continue
            if i + 1 >= len(text) or text[i + 1].isspace():
                return None
            marks.append(i)
        i += 1
    return marks


def check_mnemonics(fault, where, key, lang, text, english_has):
    marks = mnemonics(text)
    if marks is None:
        fault(where, f"{lang}: \"&\" before nothing in {text!r}")
        return
    allowed = EXTRA_MNEMONICS.get((key, lang), 1)
    if len(marks) > allowed:
        fault(where, f"{lang}: {len(marks)} mnemonics in {text!r}")
    if bool(marks) != english_has:
        fault(where, f"{lang}: mnemonic {'present' if marks else 'missing'} unlike English")
    if lang == "zh" and marks and not re.search(r"\(&[A-Z0-9]\)(\.\.\.|…)?$", text):
        fault(where, f"zh: mnemonic not as \"(&X)\" at the end: {text!r}")


def walk_markup(node, fault, where, lang, links):
    for child in node.childNodes:
        if child.nodeType == child.TEXT_NODE:
            continue
        if child.nodeType != child.ELEMENT_NODE:
            fault(where, f"{lang}: markup holds a node of type {child.nodeType}")
            continue
        name = child.tagName.lower()
        if name not in MARKUP_ELEMENTS:
            fault(where, f"{lang}: unexpected markup element {name}")
        for attr in child.attributes.keys():
            if name not in FREE_ATTRIBUTE_ELEMENTS and attr.lower() not in STYLE_ATTRIBUTES:
                fault(where, f"{lang}: unexpected attribute {attr} on {name}")
        if name == "a":
            if not child.hasAttribute("href"):
                fault(where, f"{lang}: link without href")
            links.append(child.getAttribute("href"))
        walk_markup(child, fault, where, lang, links)


def markup_shape(fault, where, lang, text):
    """(paragraph count, link targets) of a marked-up text, None when it does not parse."""
    filled = re.sub(r"%[^DSX%]*[DSX]", "1", text).replace("%%", "%")
    try:
        doc = xml.dom.minidom.parseString(
            '<?xml version="1.0"?>\n<body class="mui-markup">' + filled + "</body>")
    except xml.parsers.expat.ExpatError as e:
        fault(where, f"{lang}: markup does not parse: {e}")
        return None
    links = []
    walk_markup(doc.documentElement, fault, where, lang, links)
    return len(doc.getElementsByTagName("div")), links


def check_entry(fault, where, key, texts):
    english = texts["en"]
    english_directives = directives(english)
    english_mnemonic = bool(mnemonics(english)) and not is_markup(key)
    shapes = {}
    for lang in gencatalogue.LANGS:
        text = texts[lang]
        if re.search(r"[\x00-\x09\x0b-\x1f\x7f]", text):
            fault(where, f"{lang}: control character in {text!r}")
        found = directives(text)
        if found is None:
            fault(where, f"{lang}: a \"%\" that is no directive in {text!r}")
        elif english_directives is not None and sorted(found) != sorted(english_directives):
            fault(where, f"{lang}: placeholders {sorted(found)} differ from English "
                         f"{sorted(english_directives)}")
        if is_markup(key):
            if re.search(r"&(?!amp;|lt;|gt;|quot;|apos;|#[0-9]+;)", text):
                fault(where, f"{lang}: bare \"&\" in markup")
            shapes[lang] = markup_shape(fault, where, lang, text)
        else:
            check_mnemonics(fault, where, key, lang, text, english_mnemonic)
        if key.endswith("_r") and "®" not in text:
            fault(where, f"{lang}: registered name without \"®\"")
        for host in URL.findall(text):
            if not host.split(":")[0].endswith(".example"):
                fault(where, f"{lang}: address outside the example domain: {host}")
    if is_markup(key) and all(shapes.values()):
        if len({repr(s) for s in shapes.values()}) != 1:
            fault(where, f"paragraphs and links differ between languages: {shapes}")


def generated_keys(meta, entries):
    """The key order and language order the generator emits for a table."""
    with tempfile.TemporaryDirectory() as tmp:
        cpp, hdr = os.path.join(tmp, "t.cpp"), os.path.join(tmp, "t.h")
        gencatalogue.emit(meta, entries, cpp, hdr, "m/t.h")
        with open(cpp, encoding="utf-8") as f:
            source = f.read()
    keys_block = re.search(r"Keys\[\] = \{\n(.*?)\n\};", source, re.S).group(1)
    keys = [k.encode("utf-8").decode("unicode_escape")
            for k in re.findall(r'^  "(.*)",$', keys_block, re.M)]
    langs = re.findall(r'\{"([a-z]{2})", texts_[a-z]{2}\}', source)
    return keys, langs


def check_catalogue(fault, source_dir, entry, owners, prefixes_of_others):
    table, namespace, function, prefixes, count = entry
    path = os.path.join(source_dir, table)
    if not os.path.exists(path):
        fault(table, "table missing")
        return 0
    try:
        meta, entries = gencatalogue.parse(path)
    except (gencatalogue.TableError, UnicodeDecodeError) as e:
        fault(table, f"does not parse: {e}")
        return 0
    if meta["namespace"] != namespace:
        fault(table, f"namespace {meta['namespace']}, expected {namespace}")
    if function and meta["function"] != function:
        fault(table, f"function {meta['function']}, expected {function}")
    if len(entries) != count:
        fault(table, f"{len(entries)} keys, expected {count}")
    for key, texts in entries.items():
        where = f"{table}: {key}"
        if key in owners:
            fault(where, f"also in {owners[key]}")
        owners[key] = table
        name_pattern = r"ftCommon_[a-z0-9_]+|[a-z0-9_]+"
        if not re.fullmatch(name_pattern, key):
            fault(where, "key is not lower-case words joined by \"_\"")
        if namespace == APP_NAMESPACE:
            if key != APP_NAME_KEY and any(key.startswith(p) for p in prefixes_of_others):
                fault(where, "application key with another catalogue's prefix")
        elif not any(key.startswith(p) for p in prefixes):
            fault(where, f"key without the prefix {' or '.join(prefixes)}")
        check_entry(fault, where, key, texts)
    keys, langs = generated_keys(meta, entries)
    if keys != sorted(entries, key=lambda k: k.encode("utf-8")):
        fault(table, "generated keys are not the table's keys in strcmp order")
    if langs != gencatalogue.LANGS:
        fault(table, f"generated languages in the order {langs}")
    return len(entries)


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    fault, owners = Faults(), {}
    others = [p for entry in CATALOGUES if entry[1] != APP_NAMESPACE for p in entry[3]]
    total = sum(check_catalogue(fault, argv[1], entry, owners, others) for entry in CATALOGUES)
    if total != TOTAL_KEYS:
        fault("catalogues", f"{total} keys in all, expected {TOTAL_KEYS}")
    for line in fault.lines:
        print(line)
    print(f"{len(CATALOGUES)} catalogues, {total} keys, {len(fault.lines)} faults")
    return 1 if fault.lines else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
