// Every text of the catalogues, in each of their languages, and names in other scripts
// are drawn with real glyphs: no character the system font lacks turns into "?".
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "CocoaFixture.h"
#include "loc/Localize.h"
#include "testing/gui/GuiCapture.h"
#include "ui/AttrString.h"
#include "ui/TextView.h"
#include "ui/controlText.h"

namespace {

const int kWidth = 640;
const int kHeight = 120;

// The glyph that GNUstep's glyph generator puts for a character its font lacks.
NSGlyph questionMarkGlyph(NSFont* font) {
  NSTextStorage* storage = [[[NSTextStorage alloc]
      initWithString:@"?"
          attributes:[NSDictionary dictionaryWithObject:font
                                                 forKey:NSFontAttributeName]] autorelease];
  NSLayoutManager* layout = [[[NSLayoutManager alloc] init] autorelease];
  [storage addLayoutManager:layout];
  return [layout glyphAtIndex:0];
}

std::string utf8(unichar c) { return [[NSString stringWithCharacters:&c length:1] UTF8String]; }

// The characters of the view's text that are drawn with the "?" glyph (or with none)
// though they are no question marks.
std::string drawnAsQuestionMarks(ui::TextView& view) {
  NSTextStorage* storage = [view.view() textStorage];
  NSLayoutManager* layout = [view.view() layoutManager];
  NSString* text = [storage string];
  NSCharacterSet* skipped = [NSCharacterSet whitespaceAndNewlineCharacterSet];
  NSCharacterSet* controls = [NSCharacterSet controlCharacterSet];
  std::map<std::string, NSGlyph> questionMarks;
  std::string missing;
  for (NSUInteger i = 0; i < [text length]; i++) {
    unichar c = [text characterAtIndex:i];
    // GNUstep substitutes no surrogate pairs; the catalogues have none.
    if (c == '?' || (c >= 0xd800 && c <= 0xdfff)) continue;
    if ([skipped characterIsMember:c] || [controls characterIsMember:c]) continue;
    NSFont* font = [storage attribute:NSFontAttributeName atIndex:i effectiveRange:NULL];
    std::string name = [[font fontName] UTF8String];
    if (!questionMarks.count(name)) questionMarks[name] = questionMarkGlyph(font);
    NSRange glyphs = [layout glyphRangeForCharacterRange:NSMakeRange(i, 1)
                                    actualCharacterRange:NULL];
    NSGlyph glyph = NSNullGlyph;
    if (glyphs.length) glyph = [layout glyphAtIndex:glyphs.location];
    if (glyph == NSNullGlyph || glyph == questionMarks[name]) missing += utf8(c);
  }
  return missing;
}

class FontFallback : public ::testing::Test {
protected:
  void SetUp() override {
    window_ = uitest::makeWindow(kWidth, kHeight);
    view_.reset(new ui::TextView(nullptr, false, true));
    [view_->view() setFrame:NSMakeRect(0, 0, kWidth, kHeight)];
    [[window_ contentView] addSubview:view_->view()];
  }
  void TearDown() override {
    [view_->view() removeFromSuperview];
    view_.reset();
    [window_ close];
    [window_ release];
  }
  // Shows text as a label shows it: in the system font, plain or bold.
  void show(const std::string& text, bool bold) {
    ui::AttrString s(text.c_str(), true);
    if (bold) s.setBold(ui::cachedSystemFontSize());
    ui::setControlAttributedText(view_->view(), s.get());
  }

  NSWindow* window_;
  std::unique_ptr<ui::TextView> view_;
};

TEST_F(FontFallback, EveryCatalogueTextIsDrawnWithRealGlyphsInEveryLanguage) {
  const loc::Localize::Languages& languages = loc::Localize::instance()->getLanguages();
  for (const char* lang : {"de", "en", "es", "fr", "pt", "zh"})
    EXPECT_TRUE(languages.count(plat::String(lang))) << lang << " has a catalogue";
  for (const auto& language : languages) {
    SCOPED_TRACE(language.first.c_str());
    std::string all;
    for (const auto& entry : language.second) all += std::string(entry.second.text) + "\n";
    ASSERT_FALSE(all.empty());
    for (bool bold : {false, true}) {
      show(all, bold);
      EXPECT_EQ("", drawnAsQuestionMarks(*view_)) << (bold ? "bold" : "regular");
    }
  }
}

TEST_F(FontFallback, NamesInOtherScriptsAreDrawnWithRealGlyphs) {
  const char* names[] = {"张三:d", "%開発者:f,root:v", "Müller,Ωmega,Дмитрий:v", "what?"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    show(name, false);
    EXPECT_EQ("", drawnAsQuestionMarks(*view_));
  }
  show("张三 (名前) — Müller", false);
  [view_->view() display];
  EXPECT_TRUE(kttest::pingAnswered(window_));
  EXPECT_TRUE(kttest::saveWindowPng(window_, kttest::screenshotPath("ui_font_fallback")));
}

}  // namespace
