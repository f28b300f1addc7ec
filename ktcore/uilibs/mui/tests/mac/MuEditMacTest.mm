// The Cocoa edit field while the user types and pastes: the filter refuses edits before
// anyone hears of them, one-line fields drop line breaks, multi-line fields take
// Shift+Return, selections are counted in UTF-8 bytes.
#include "WidgetFixture.h"

#include <string>

#include "mui/MuEdit.h"
#include "mui/mac/MuEditMac.h"
#include "testing/gui/GuiCapture.h"

using namespace mui;

namespace {

class EditMac : public muitest::Widgets {
protected:
  MuEditMac* edit(int type, const char* label = nullptr) {
    MuEdit* e = MuEdit::create(main_, "edit", label, type, 0);
    e->addObserver(&events_, true);
    return static_cast<MuEditMac*>(e);
  }
  // Puts the field into editing, as a click into it would.
  NSText* startEditing(MuEditMac* e) {
    show();
    [window_ makeFirstResponder:e->field()];
    EXPECT_TRUE(kttest::pingAnswered(window_));
    return [e->field() currentEditor];
  }
  fake::EventLog events_;
};

TEST_F(EditMac, TheNumericFilterRefusesKeysBeforeTheFieldOrAnyoneSeesThem) {
  MuEditMac* e = edit(MuEdit::Text);
  e->setNumeric();
  ASSERT_TRUE(startEditing(e));
  struct Step {
    unichar key;
    const char* after;
  } steps[] = {{'-', "-"}, {'0', "-"}, {'5', "-5"}, {'a', "-5"}, {' ', "-5"}, {'1', "-51"}};
  for (const Step& s : steps) {
    muitest::typeKey(window_, s.key, 0);
    EXPECT_STREQ(s.after, e->getText()) << char(s.key);
  }
  EXPECT_EQ(3, events_.count(MuObserver::ValueChanged));
}

TEST_F(EditMac, TheNumericFilterTakesAPastedNumberWithLeadingBlanks) {
  MuEditMac* e = edit(MuEdit::Text);
  e->setNumeric();
  NSText* editor = startEditing(e);
  ASSERT_TRUE(editor);
  [editor insertText:@" 5"];
  EXPECT_STREQ(" 5", e->getText());
  [editor insertText:@" "];
  EXPECT_STREQ(" 5", e->getText()) << "nothing may follow the digits";
  EXPECT_EQ(1, events_.count(MuObserver::ValueChanged));
}

TEST_F(EditMac, PastedLineBreaksLeaveOneLineFieldsOnly) {
  struct Case {
    int type;
    const char* expected;
  } cases[] = {
      {MuEdit::Text, "abcd"}, {MuEdit::Password, "abcd"}, {MuEdit::Multiline, "a\tb\nc\rd"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    main_->clear();
    MuEditMac* e = edit(c.type);
    NSText* editor = startEditing(e);
    ASSERT_TRUE(editor);
    [editor insertText:@"a\tb\nc\rd"];
    EXPECT_STREQ(c.expected, e->getText());
  }
}

TEST_F(EditMac, ShiftReturnBreaksAMultiLineTextOnly) {
  MuEditMac* multi = edit(MuEdit::Multiline);
  NSText* editor = startEditing(multi);
  ASSERT_TRUE(editor);
  [editor insertText:@"ab"];
  events_.clear();
  EXPECT_FALSE(multi->handleDialogKey(0, false));
  EXPECT_TRUE(multi->handleDialogKey(0, true));
  EXPECT_STREQ("ab\n", multi->getText());
  EXPECT_EQ(1, events_.count(MuObserver::ValueChanged));
  main_->clear();
  MuEditMac* single = edit(MuEdit::Text);
  startEditing(single);
  EXPECT_FALSE(single->handleDialogKey(0, true));
}

// The height is remembered with the text, font and width it was measured for.
TEST_F(EditMac, ThePreferredHeightFollowsTheTextTheFontAndTheWidth) {
  MuEditMac* e = edit(MuEdit::Multiline);
  e->setText("one line");
  int one = e->getPreferredHeight(200);
  e->setText("three\nlines\nhigh");
  int three = e->getPreferredHeight(200);
  EXPECT_GT(three, one + 10);
  EXPECT_EQ(three, e->getPreferredHeight(300));
  e->setText("one line");
  EXPECT_EQ(one, e->getPreferredHeight(200));
  [e->field() setFont:[NSFont systemFontOfSize:40]];
  EXPECT_GT(e->getPreferredHeight(200), one + 10) << "a larger font";
  NSText* editor = startEditing(e);
  ASSERT_TRUE(editor);
  [editor insertText:@"\nand more"];
  [e->field() validateEditing];
  EXPECT_GT(e->getPreferredHeight(200), 2 * one) << "typed text";
}

TEST_F(EditMac, SelectionsCoverWholeCharactersCountedInBytes) {
  MuEditMac* e = edit(MuEdit::Text, "Name");
  e->setText("\xc3\xa9t\xc3\xa9");  // "été"
  e->setSelection(0, 1);
  int length = -1;
  EXPECT_EQ(0, e->getSelection(&length));
  EXPECT_EQ(0, length);
  NSText* editor = startEditing(e);
  ASSERT_TRUE(editor);
  e->setSelection(0, 1);
  EXPECT_EQ(NSMakeRange(0, 1).length, [editor selectedRange].length);
  EXPECT_EQ(0, e->getSelection(&length));
  EXPECT_EQ(2, length);
  e->setSelection(2, 1);
  EXPECT_EQ(2, e->getSelection(&length));
  EXPECT_EQ(1, length);
  e->setSelection(-1, 0);
  EXPECT_EQ(5, e->getSelection(&length));
  screenshot("mui_edit");
}

// A one-line text far wider than the field, being edited: a redraw of a spot of it
// (the caret's blink, a keystroke) draws the glyphs there, not the whole line.
TEST_F(EditMac, ARedrawOfALongLineDrawsTheGlyphsItReachesOnly) {
  const int kEntries = 5000;
  const NSUInteger kMostDrawn = 40;
  std::string text;
  for (int i = 0; i < kEntries; i++) text += "u0000:f,";
  MuEditMac* e = edit(MuEdit::Text);
  e->setText(text.c_str());
  NSTextView* editor = (NSTextView*)startEditing(e);
  ASSERT_TRUE([editor isKindOfClass:[NSTextView class]]);
  NSLayoutManager* layout = [editor layoutManager];
  NSTextContainer* container = [editor textContainer];
  NSUInteger glyphs = [layout numberOfGlyphs];
  ASSERT_GT(glyphs, text.size() / 2);
  struct Case {
    const char* where;
    NSUInteger glyph;
  } cases[] = {{"first glyph", 0}, {"middle", glyphs / 2}, {"last glyph", glyphs - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    NSRect at = [layout boundingRectForGlyphRange:NSMakeRange(c.glyph, 1)
                                  inTextContainer:container];
    // As wide as a caret, and as wide as a few glyphs.
    for (CGFloat width : {1.0, 3 * NSWidth(at)}) {
      NSRect spot = NSMakeRect(NSMinX(at), NSMinY(at), width, NSHeight(at));
      NSRange drawn = [layout glyphRangeForBoundingRect:spot inTextContainer:container];
      EXPECT_TRUE(NSLocationInRange(c.glyph, drawn)) << width;
      EXPECT_LE(drawn.length, kMostDrawn) << width;
    }
  }
  // The whole line still when asked for.
  NSRect all = [layout boundingRectForGlyphRange:NSMakeRange(0, glyphs) inTextContainer:container];
  EXPECT_EQ(glyphs, [layout glyphRangeForBoundingRect:all inTextContainer:container].length);
}

}  // namespace
