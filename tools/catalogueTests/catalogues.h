// The built-in catalogues, in the order of their first registration. An entry
// is compiled in once its table exists (its generated header is then found).
// To add a catalogue: one guarded include and one KT_CATALOGUE line below.
#ifndef TOOLS_CATALOGUETESTS_CATALOGUES_H
#define TOOLS_CATALOGUETESTS_CATALOGUES_H

#include <vector>

namespace cattest {

// One row per generated table. The pointers refer to arrays and functions in the catalogue's own
// namespace, and the row owns nothing but its prefix list.
struct Catalogue {
  const char* name;
  // Callers run this before looking up keys. It can run more than once in a process, as both cases
  // in MarkedUpTextsTest.cpp register the whole list.
  void (*registerFn)();
  const char* const* keys;
  // A pointer, so the count is read when a test uses it and not when the row is built.
  const unsigned* keyCount;
  // Written by hand in the KT_CATALOGUE line, independently of the generated *keyCount, so the two
  // can be compared.
  unsigned expectedCount;
  std::vector<const char*> prefixes;  // empty: keys without a prefix
};

// All 19 catalogues together hold this many keys.
const unsigned kTotalKeys = 736;
// Both totals follow from the KT_CATALOGUE lines below: the expected counts 182, 26, 11 and so on
// add up to 736 over 19 lines. A new catalogue, or a key added to one, changes them too. Tests
// compare the list's size with this number to tell a full build from a partial one.
const unsigned kCatalogueCount = 19;

}  // namespace cattest

// Builds one row by pasting names: for sui and registerTranslations it uses
// sui::registerTranslations, sui::registerTranslationsKeys and sui::registerTranslationsKeyCount,
// with "sui::registerTranslations" as the name. The comma at the end belongs to the row, so rows
// can be written side by side and an absent one leaves no stray comma.
#define KT_CATALOGUE(ns, fn, expected, ...)                     \
  cattest::Catalogue{#ns "::" #fn,      &ns::fn,  ns::fn##Keys, \
                     &ns::fn##KeyCount, expected, {__VA_ARGS__}},

#if __has_include("sui/suiTranslations.h")
#include "sui/suiTranslations.h"
// Without the header the macro expands to nothing, and the row simply drops out of the list.
#define KT_CAT_SUI KT_CATALOGUE(sui, registerTranslations, 182, "sui_")
#else
#define KT_CAT_SUI
#endif
#if __has_include("ui/uiTranslations.h")
#include "ui/uiTranslations.h"
// Four narrow prefixes instead of "ui_", which would also cover the "ui_appmenubar_" keys of the
// separate menu bar catalogue.
#define KT_CAT_UI                                                      \
  KT_CATALOGUE(ui, registerTranslations, 26, "ui_button_", "ui_menu_", \
               "ui_getfileorfolderdialog_", "ui_wfiledialog_")
#else
#define KT_CAT_UI
#endif
#if __has_include("wyxpermissionscreator/wyxpermissionscreatorTranslations.h")
#include "wyxpermissionscreator/wyxpermissionscreatorTranslations.h"
// No prefix argument is given, so the braces in the row stay empty.
#define KT_CAT_APP KT_CATALOGUE(wyxpermissionscreator, registerTranslations, 11)
#else
#define KT_CAT_APP
#endif
#if __has_include("plat/platTranslations.h")
#include "plat/platTranslations.h"
#define KT_CAT_PLAT KT_CATALOGUE(plat, registerTranslations, 19, "plat_")
#else
#define KT_CAT_PLAT
#endif
#if __has_include("smisc/smiscTranslations.h")
#include "smisc/smiscTranslations.h"
#define KT_CAT_SMISC KT_CATALOGUE(smisc, registerTranslations, 195, "smisc_")
#else
#define KT_CAT_SMISC
#endif
#if __has_include("ktauth/ktauthTranslations.h")
#include "ktauth/ktauthTranslations.h"
#define KT_CAT_KTAUTH KT_CATALOGUE(ktauth, registerTranslations, 20, "ktauth_")
#else
#define KT_CAT_KTAUTH
#endif
#if __has_include("chat/chatTranslations.h")
#include "chat/chatTranslations.h"
#define KT_CAT_CHAT KT_CATALOGUE(chat, registerTranslations, 25, "chat_")
#else
#define KT_CAT_CHAT
#endif
#if __has_include("ftCommon/ftCommonTranslations.h")
#include "ftCommon/ftCommonTranslations.h"
#define KT_CAT_FTCOMMON KT_CATALOGUE(ftCommon, registerTranslations, 12, "ftCommon_", "ft_")
#else
#define KT_CAT_FTCOMMON
#endif
#if __has_include("print/printTranslations.h")
#include "print/printTranslations.h"
#define KT_CAT_PRINT KT_CATALOGUE(print, registerTranslations, 31, "print_")
#else
#define KT_CAT_PRINT
#endif
#if __has_include("screenrecorder/screenrecorderTranslations.h")
#include "screenrecorder/screenrecorderTranslations.h"
#define KT_CAT_SCREENRECORDER \
  KT_CATALOGUE(screenrecorder, registerTranslations, 71, "screenrecorder_")
#else
#define KT_CAT_SCREENRECORDER
#endif
#if __has_include("cloudAuth/cloudAuthTranslations.h")
#include "cloudAuth/cloudAuthTranslations.h"
// The prefix is all lower case although the namespace is not, so prefixes cannot be derived from
// the namespace name.
#define KT_CAT_CLOUDAUTH KT_CATALOGUE(cloudAuth, registerTranslations, 19, "cloudauth_")
#else
#define KT_CAT_CLOUDAUTH
#endif
#if __has_include("score/scoreTranslations.h")
#include "score/scoreTranslations.h"
#define KT_CAT_SCORE KT_CATALOGUE(score, registerTranslations, 12, "score_")
#else
#define KT_CAT_SCORE
#endif
#if __has_include("sysauth/sysauthTranslations.h")
#include "sysauth/sysauthTranslations.h"
#define KT_CAT_SYSAUTH KT_CATALOGUE(sysauth, registerTranslations, 20, "sysauth_")
#else
#define KT_CAT_SYSAUTH
#endif
#if __has_include("product/productTranslations.h")
#include "product/productTranslations.h"
#define KT_CAT_PRODUCT KT_CATALOGUE(product, registerTranslations, 7, "product_")
#else
#define KT_CAT_PRODUCT
#endif
#if __has_include("mui/muiTranslations.h")
#include "mui/muiTranslations.h"
#define KT_CAT_MUI KT_CATALOGUE(mui, registerTranslations, 16, "mui_")
#else
#define KT_CAT_MUI
#endif
#if __has_include("ktutil/ktutilTranslations.h")
#include "ktutil/ktutilTranslations.h"
#define KT_CAT_KTUTIL KT_CATALOGUE(ktutil, registerTranslations, 8, "ktutil_")
#else
#define KT_CAT_KTUTIL
#endif
#if __has_include("ui/AppMenuBarTranslations.h")
#include "ui/AppMenuBarTranslations.h"
// A second catalogue in namespace ui. Its function name differs, which keeps the pasted symbols
// and the row's name distinct from those of KT_CAT_UI.
#define KT_CAT_APPMENU KT_CATALOGUE(ui, registerAppMenuBarTranslations, 13, "ui_appmenubar_")
#else
#define KT_CAT_APPMENU
#endif
#if __has_include("loc/locTranslations.h")
#include "loc/locTranslations.h"
#define KT_CAT_LOC KT_CATALOGUE(loc, registerTranslations, 27, "loc_")
#else
#define KT_CAT_LOC
#endif
#if __has_include("io/ioTranslations.h")
#include "io/ioTranslations.h"
#define KT_CAT_IO KT_CATALOGUE(io, registerTranslations, 22, "io_")
#else
#define KT_CAT_IO
#endif

namespace cattest {

// The list is built on the first call. As the function is inline, the static inside it is one
// object shared by each source file that includes this header.
inline const std::vector<Catalogue>& catalogues() {
  // The macros follow the order of first registration, so a new one goes where its registration
  // falls, not simply at the end.
  static const std::vector<Catalogue> all = {
      KT_CAT_SUI KT_CAT_UI KT_CAT_APP KT_CAT_PLAT KT_CAT_SMISC KT_CAT_KTAUTH KT_CAT_CHAT
          KT_CAT_FTCOMMON KT_CAT_PRINT KT_CAT_SCREENRECORDER KT_CAT_CLOUDAUTH KT_CAT_SCORE
              KT_CAT_SYSAUTH KT_CAT_PRODUCT KT_CAT_MUI KT_CAT_KTUTIL KT_CAT_APPMENU KT_CAT_LOC
                  KT_CAT_IO};
  return all;
}

}  // namespace cattest

#endif
