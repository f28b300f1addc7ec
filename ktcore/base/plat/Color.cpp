/*
 * Resolves a colour name to RGB components by asking an installed provider first, then reading the
 * name as "#rrggbb" text, then searching a table of built-in names. The table is a single shared
 * map, filled on first use and refilled when the provider's dark state has changed since the last
 * lookup. Nothing here locks the map or the provider pointer, so lookups on several threads need
 * outside ordering.
 */
#include "plat/Color.h"

#include <cstring>

#include <map>
#include <string>

#include "plat/Assert.h"
#include "plat/hex.h"

namespace plat {

namespace {

struct NamedValue {
  const char* name;
  unsigned value;  // 0xRRGGBB
};

// The light and dark tables list the same names; a name added to just one would be unknown under
// the other theme.
const NamedValue kLightTheme[] = {
    {"contentBg", 0xffffff},    {"contentText", 0x000000}, {"buttonBg", 0xececec},
    {"buttonText", 0x404040},   {"selectedBg", 0xd1e8ff},  {"selectedBd", 0x66a7e8},
    {"selectedText", 0xffffff}, {"inactiveBg", 0xf0f0f0},  {"inactiveBd", 0xdedede},
    {"helpBg", 0xffffd3},       {"helpText", 0x000000},
};

const NamedValue kDarkTheme[] = {
    {"contentBg", 0x000000},    {"contentText", 0xffffff}, {"buttonBg", 0x404040},
    {"buttonText", 0xececec},   {"selectedBg", 0x41648a},  {"selectedBd", 0x0e5ccd},
    {"selectedText", 0xffffff}, {"inactiveBg", 0x323232},  {"inactiveBd", 0x555555},
    {"helpBg", 0x443322},       {"helpText", 0xffffff},
};

const NamedValue kFixedColors[] = {
    {"disabledText", 0x808080},
    {"statusGreen", 0x048c00},
    {"statusYellow", 0xe6a000},
    {"statusRed", 0xc90000},
    {"statusText", 0xffffff},
    {"customBigBtnBg", 0x1976d2},
    {"customBigBtnText", 0xffffff},
    {"white", 0xffffff},
    {"silver", 0xc0c0c0},
    {"gray", 0x808080},
    {"black", 0x000000},
    {"red", 0xff0000},
    {"maroon", 0x800000},
    {"yellow", 0xffff00},
    {"olive", 0x808000},
    {"lime", 0x00ff00},
    {"green", 0x008000},
    {"aqua", 0x00ffff},
    {"teal", 0x008080},
    {"blue", 0x0000ff},
    {"navy", 0x000080},
    {"fuchsia", 0xff00ff},
    {"purple", 0x800080},
    {"orange", 0xffa500},
};

const int kHexColorLength = 7;

// Borrowed: nothing here deletes it, so the provider must outlive the lookups.
SysColors* sysColorsImpl = nullptr;

struct ColorTable {
  std::map<std::string, unsigned> values;
  bool dark = false;
};

ColorTable& colorTable() {
  static ColorTable table;
  return table;
}

template <size_t N>
void addAll(ColorTable& table, const NamedValue (&entries)[N]) {
  // emplace keeps an entry that is already there, so for a repeated name the table added first
  // wins.
  for (const NamedValue& e : entries) table.values.emplace(e.name, e.value);
}

// Rebuilt whenever the theme differs from the one it was built for.
ColorTable& currentTable() {
  ColorTable& table = colorTable();
  bool dark = isDarkTheme();
  // The empty test covers the first call, when dark is still false and a light theme would
  // otherwise look already built.
  if (table.values.empty() || table.dark != dark) {
    table.dark = dark;
    table.values.clear();
    if (dark)
      addAll(table, kDarkTheme);
    else
      addAll(table, kLightTheme);
    addAll(table, kFixedColors);
  }
  return table;
}

// Takes one byte per component: 0xd1e8ff gives 209, 232, 255.
Color fromValue(unsigned v) { return Color((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff); }

}  // namespace

void setSysColors(SysColors* impl) {
  PLAT_ASSERT(!sysColorsImpl);
  sysColorsImpl = impl;
}

bool hasSysColors() { return sysColorsImpl != nullptr; }

bool isDarkTheme() { return sysColorsImpl && sysColorsImpl->isDark(); }

bool parseHexColor(const char* text, Color& out) {
  // Set before any check, so each failing return leaves black in out.
  out = Color();
  if (!text || text[0] != '#' || strlen(text) != size_t(kHexColorLength)) return false;
  unsigned value = 0;
  for (int i = 1; i < kHexColorLength; i++) {
    if (!hexAccumulate(text[i], &value)) return false;
  }
  out = fromValue(value);
  return true;
}

bool getBuiltinColor(const char* name, Color& out) {
  if (!name) return false;
  if (parseHexColor(name, out)) return true;
  ColorTable& table = currentTable();
  // Unlike parameter names, colour names are matched with their case: "White" is not found.
  auto it = table.values.find(name);
  if (it == table.values.end()) return false;
  out = fromValue(it->second);
  return true;
}

bool getColor(const char* name, Color& out) {
  if (sysColorsImpl && sysColorsImpl->getColor(name, out)) return true;
  return getBuiltinColor(name, out);
}

Color getColorOr(const char* name, Color fallback) {
  Color c;
  return getColor(name, c) ? c : fallback;
}

Color getColorOrNamed(const char* name, const char* fallbackName) {
  Color c;
  if (getColor(name, c) || getColor(fallbackName, c)) return c;
  // A fresh black, because a lookup that failed may have left something else in c.
  return Color();
}

}  // namespace plat
