// Every marked-up catalogue text parses with the markup parser the dialogs use,
// and has the same paragraphs and link targets in each language as in English.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogues.h"
#include "loc/Localize.h"
#include "loc/Translation.h"
#include "plat/Exception.h"
#include "plat/Markup.h"

namespace {

// English is in the list as well, so the reference text gets its own parse check; comparing its
// shape with itself cannot fail.
const char* const kLanguages[] = {"de", "es", "fr", "en", "pt", "zh"};
const char kFilling[] = "7";  // a number and a text at once, and a harmless link target
// Keys with "_marked_up" or "_html": smisc 7, sui 7, screenrecorder 2, product 1.
const unsigned kMarkedUpKeys = 17;

bool isMarkedUp(const char* key) {
  return strstr(key, "_marked_up") != nullptr || strstr(key, "_html") != nullptr;
}

// The text with each directive replaced by kFilling and "%%" by '%', as a user fills it.
std::string filled(const char* text) {
  // A directive runs from '%' to the next 'D', 'S' or 'X', whatever stands between. For example,
  // "%S is 5%% done" becomes "7 is 5% done".
  std::string out;
  for (const char* p = text; *p; p++) {
    if (*p != '%') {
      out += *p;
    } else if (p[1] == '%') {
      out += '%';
      p++;
    } else {
      // *q is tested before strchr because strchr would also find the terminating null of "DSX".
      const char* q = p + 1;
      while (*q && !strchr("DSX", *q)) q++;
      out += kFilling;
      // At the end of the text p must not move to q, or the loop's p++ would step over the null
      // and read on.
      if (!*q) break;
      p = q;
    }
  }
  return out;
}

struct Shape {
  size_t paragraphs = 0;
  std::vector<std::string> links;
  // Empty means the text parsed. After a parse error it holds the message, while paragraphs stays
  // 0 and links stays empty.
  std::string error;
};

Shape shapeOf(const char* text) {
  Shape shape;
  std::vector<plat::Markup::Paragraph> paragraphs;
  try {
    // The string returned by filled() is a temporary that lives until the call ends, so its
    // c_str() is valid for the whole parse.
    plat::Markup::parser().parseParagraphs(filled(text).c_str(), paragraphs);
  } catch (const plat::Exception& e) {
    shape.error = e.str();
    return shape;
  }
  shape.paragraphs = paragraphs.size();
  // Links are collected in the order of the text, so a translation that swaps two links has a
  // different shape.
  for (const plat::Markup::Paragraph& p : paragraphs)
    for (const plat::Markup::Run& r : p.runs)
      if (!r.href.isNull()) shape.links.push_back(r.href.c_str());
  return shape;
}

// One string holds both counts and targets, so a single EXPECT_EQ compares them and shows both
// sides, such as "2 paragraphs, links: 7".
std::string describe(const Shape& s) {
  std::string d = std::to_string(s.paragraphs) + " paragraphs, links:";
  for (const std::string& l : s.links) d += " " + l;
  return d;
}

TEST(MarkedUpTexts, ParseAndKeepTheirParagraphsAndLinksInEveryLanguage) {
  loc::Localize* store = loc::Localize::instance();
  unsigned checked = 0;
  for (const cattest::Catalogue& c : cattest::catalogues()) {
    // The catalogue is registered before its keys are looked up in the store.
    c.registerFn();
    for (unsigned i = 0; i < *c.keyCount; i++) {
      const char* key = c.keys[i];
      if (!isMarkedUp(key)) continue;
      const loc::Translation* en = store->findEntry("en", key);
      ASSERT_NE(nullptr, en) << key;
      Shape reference = shapeOf(en->text);
      for (const char* lang : kLanguages) {
        const loc::Translation* t = store->findEntry(lang, key);
        ASSERT_NE(nullptr, t) << key << " " << lang;
        Shape shape = shapeOf(t->text);
        EXPECT_EQ("", shape.error) << key << " " << lang << ": " << t->text;
        EXPECT_EQ(describe(reference), describe(shape)) << key << " " << lang;
      }
      checked++;
    }
  }
  // The exact count holds only when each of the catalogues is compiled in; a partial build must
  // still have checked at least one text.
  if (cattest::catalogues().size() == cattest::kCatalogueCount) {
    EXPECT_EQ(kMarkedUpKeys, checked);
  } else {
    EXPECT_GT(checked, 0u);
  }
}

TEST(MarkedUpTexts, TheAboutTextLinksTheMakersSiteAndTheAcknowledgements) {
  loc::Localize* store = loc::Localize::instance();
  for (const cattest::Catalogue& c : cattest::catalogues()) c.registerFn();
  const loc::Translation* t = store->findEntry("en", "product_info_marked_up_fmt");
  if (!t) GTEST_SKIP() << "product catalogue not built";
  Shape shape = shapeOf(t->text);
  ASSERT_EQ(2u, shape.links.size());
  EXPECT_EQ("https://www.corvane.example/", shape.links[0]);
  EXPECT_EQ(kFilling, shape.links[1]);
}

}  // namespace
