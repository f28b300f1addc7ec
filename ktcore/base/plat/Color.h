// Named colours: a literal "#rrggbb", or a symbolic name from a built-in
// table with light and dark variants of the theme colours. The application
// shell installs a provider of system colours and of the dark-mode state,
// which answers before the built-in table.
#ifndef PLAT_COLOR_H
#define PLAT_COLOR_H

namespace plat {

struct Color {
  Color() : r(0), g(0), b(0) {}
  Color(int r_, int g_, int b_) : r(r_), g(g_), b(b_) {}
  bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Color& o) const { return !(*this == o); }

  int r, g, b;  // 0..255 each
};

class SysColors {
public:
  virtual ~SysColors() {}
  virtual bool getColor(const char* name, Color& out) = 0;
  virtual bool isDark() = 0;
};

// Installs the provider once; a second installation is a fatal check.
void setSysColors(SysColors* impl);
bool hasSysColors();
bool isDarkTheme();
// The provider's answer, else the built-in one.
bool getColor(const char* name, Color& out);
// A literal colour or a name of the built-in table for the current theme.
bool getBuiltinColor(const char* name, Color& out);
Color getColorOr(const char* name, Color fallback);
// name, else fallbackName, else black.
Color getColorOrNamed(const char* name, const char* fallbackName);
// Exactly '#' and six hexadecimal digits; out is black when it fails.
bool parseHexColor(const char* text, Color& out);

}  // namespace plat

#endif
