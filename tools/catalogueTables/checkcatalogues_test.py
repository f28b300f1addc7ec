#!/usr/bin/env python3
"""Shows that checkcatalogues.py reports each kind of fault it is there to catch.

usage: checkcatalogues_test.py SOURCE_DIR

Copies the catalogue tables into a scratch tree, checks that the clean copy passes,
then injects one fault per case and expects the checker to fail naming it.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import checkcatalogues  # noqa: E402

APP = "apps/wyxpermissionscreator/wyxpermissionscreatorTranslations.strings"
SUI = "libs/sui/suiTranslations.strings"
SMISC = "libs/smisc/smiscTranslations.strings"
PRODUCT = "ktcore/libs/product/productTranslations.strings"
CHAT = "libs/chat/chatTranslations.strings"

# (name, table, text to replace, replacement, words expected in the report)
CASES = [
    ("placeholder lost in one language", SUI,
     'de "%S - deaktiviert"', 'de "deaktiviert"', "placeholders"),
    ("stray percent sign", SUI,
     'fr "%S - désactivé"', 'fr "%S - 100% désactivé"', "no directive"),
    ("repeated modifier", SUI,
     'en "%1$D of %2$D"', 'en "%1$1$D of %2$D"', "no directive"),
    ("mnemonic missing in one language", APP,
     'fr "Actualiser &paramètre"', 'fr "Actualiser paramètre"', "mnemonic missing"),
    ("Chinese mnemonic not at the end", APP,
     'zh "刷新参数(&P)"', 'zh "刷(&P)新参数"', "(&X)"),
    ("two mnemonics where one is allowed", APP,
     'de "&Parameter aktualisieren"', 'de "&Parameter &aktualisieren"', "2 mnemonics"),
    ("ampersand before a space", APP,
     'en "Refresh &Users && Groups"', 'en "Refresh &Users & Groups"', "before nothing"),
    ("markup that does not parse", SUI,
     'en "<div><a href=\\"%S\\">Learn more</a></div>"',
     'en "<div><a href=\\"%S\\">Learn more</div>"', "does not parse"),
    ("bare ampersand in markup", SUI,
     'Users &amp; Permissions', 'Users & Permissions', "bare"),
    ("link dropped in one language", PRODUCT,
     '"<div>Clique <a href=\\"%S\\">aqui</a> para ver os créditos de terceiros.</div>"',
     '"<div>Clique aqui para ver os créditos de terceiros.</div>" "%S"', "links differ"),
    ("unknown markup element", SMISC,
     '<div>Ein <b>Gast</b> möchte Zugriff.</div>', '<p>Ein <b>Gast</b> möchte Zugriff.</p>',
     "unexpected markup element"),
    ("registered sign missing", CHAT,
     'pt "Wyx® Chat"', 'pt "Wyx Chat"', "®"),
    ("address outside the example domain", PRODUCT,
     'pt "Consulte https://www.corvane.example/ para obter informações sobre o Wyx."',
     'pt "Consulte https://www.corvane.com/ para obter informações sobre o Wyx."',
     "example domain"),
    ("key in two catalogues", CHAT,
     "key chat_app_name_r", "key sui_optperm_allow", "also in"),
    ("key without the catalogue's prefix", CHAT,
     "key chat_auto_launch", "key chatx_auto_launch", "prefix"),
    ("key with a capital letter", CHAT,
     "key chat_auto_launch", "key chat_Auto_launch", "lower-case"),
    ("key missing from a catalogue", SMISC,
     "key smisc_noconsole_usage\n"
     'de "Kein Konsolenfenster öffnen."\n'
     'es "No abrir una ventana de consola."\n'
     'fr "Ne pas ouvrir de fenêtre de console."\n'
     'en "Do not open a console window."\n'
     'pt "Não abrir uma janela de console."\n'
     'zh "不打开控制台窗口。"\n', "", "194 keys"),
    ("text missing in one language", SMISC,
     'zh "不打开控制台窗口。"', "", "no text in zh"),
    ("control character in a text", SMISC,
     'en "Stop the running server."', 'en "Stop the\\trunning server."', "control"),
    ("application key with another prefix", APP,
     "key about_link", "key sui_about_link", "another catalogue's prefix"),
]


def copy_tables(source_dir, dest):
    for entry in checkcatalogues.CATALOGUES:
        src = os.path.join(source_dir, entry[0])
        os.makedirs(os.path.dirname(os.path.join(dest, entry[0])), exist_ok=True)
        shutil.copy(src, os.path.join(dest, entry[0]))


def run_checker(tree):
    return subprocess.run([sys.executable, os.path.join(HERE, "checkcatalogues.py"), tree],
                          capture_output=True, text=True)


def main(argv):
    if len(argv) != 2:
        print("usage: checkcatalogues_test.py SOURCE_DIR", file=sys.stderr)
        return 2
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        clean = os.path.join(tmp, "clean")
        copy_tables(argv[1], clean)
        result = run_checker(clean)
        if result.returncode != 0:
            print("clean tables fail:\n" + result.stdout + result.stderr)
            return 1
        for name, table, old, new, expected in CASES:
            tree = os.path.join(tmp, "case")
            shutil.rmtree(tree, ignore_errors=True)
            shutil.copytree(clean, tree)
            path = os.path.join(tree, table)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            if text.count(old) != 1:
                print(f"FAIL {name}: fixture text found {text.count(old)} times in {table}")
                failures += 1
                continue
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.replace(old, new))
            result = run_checker(tree)
            report = result.stdout + result.stderr
            if result.returncode == 0 or expected not in report:
                print(f"FAIL {name}: expected a fault naming {expected!r}, got:\n{report}")
                failures += 1
            else:
                print(f"ok   {name}")
    print(f"{len(CASES) - failures} of {len(CASES)} faults caught")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
