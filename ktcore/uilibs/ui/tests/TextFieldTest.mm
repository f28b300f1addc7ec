#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "CocoaFixture.h"
#include "os/nsUtil.h"
#include "testing/LogCapture.h"
#include "plat/Exception.h"
#include "ui/NSFormatterCxx.h"
#include "ui/TextField.h"
#include "ui/TextFieldDelegate.h"

using kttest::LogCapture;

namespace {

// Refuses digits, upper-cases when asked, and drops every "x" or "X" (so that "x"
// typed into a text gives the text before the edit back).
struct Filter : ui::NSFormatterCxx::Callback {
  plat::String filter(const char* partial, NSControl*) override {
    filters++;
    std::string s(partial);
    if (upper) {
      for (char& c : s) c = char(toupper((unsigned char)c));
    }
    std::string out;
    for (char c : s) {
      if (c != 'x' && c != 'X') out += c;
    }
    return out == partial ? plat::String() : plat::String(out.c_str());
  }
  bool isValid(const char* partial, NSControl*) override {
    return strpbrk(partial, "0123456789") == nullptr;
  }
  bool upper = false;
  int filters = 0;
};

// Reads the field's value on every change, as the toolkit's edit does.
struct Watcher : ui::TextFieldDelegate {
  void textChanged(NSControl* field) override {
    texts.push_back(os::nsStringToUtf8([field stringValue]));
    if (throwOnChange) throw plat::Exception("change failed");
  }
  void editingEnded(NSControl*) override { ended++; }
  std::vector<std::string> texts;
  int ended = 0;
  bool throwOnChange = false;
};

class TextFieldTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    window_ = uitest::makeWindow(300, 100);
    field_ = new ui::TextField(GetParam());
    [field_->field() setFrame:NSMakeRect(10, 10, 200, 24)];
    [[window_ contentView] addSubview:field_->field()];
  }
  void TearDown() override {
    [window_ makeFirstResponder:nil];
    [field_->field() removeFromSuperview];
    delete field_;
    [window_ close];
    [window_ release];
  }
  // Types each character of text into the focused field, as the keyboard would.
  void type(const char* text) {
    NSTextField* f = field_->field();
    if (![f currentEditor]) [window_ makeFirstResponder:f];
    NSText* editor = [f currentEditor];
    ASSERT_TRUE(editor != nil);
    for (const char* p = text; *p; p++) [editor insertText:[NSString stringWithFormat:@"%c", *p]];
  }
  std::string shown() { return os::nsStringToUtf8([[field_->field() currentEditor] string]); }

  NSWindow* window_;
  ui::TextField* field_;
  Filter filter_;
  Watcher watcher_;
};

TEST_P(TextFieldTest, HasExactlyOneKindOfField) {
  EXPECT_EQ(GetParam(), field_->secureField() != nil);
  EXPECT_EQ(!GetParam(), field_->plainField() != nil);
  EXPECT_TRUE([field_->field() isKindOfClass:[NSSecureTextField class]] == GetParam());
}

TEST_P(TextFieldTest, RefusedCharacterNeverReachesTheFieldOrTheDelegate) {
  ui::NSFormatterCxx formatter(&filter_, field_->field());
  ui::TextFieldDelegateCxx delegate(&watcher_, field_->field());
  type("a1b2");
  EXPECT_EQ("ab", shown());
  EXPECT_EQ((std::vector<std::string>{"a", "ab"}), watcher_.texts);
  EXPECT_EQ(NSMakeRange(2, 0).location, [[field_->field() currentEditor] selectedRange].location);
  [window_ makeFirstResponder:nil];
  EXPECT_STREQ("ab", os::nsStringToUtf8([field_->field() stringValue]));
}

TEST_P(TextFieldTest, FilterResultReplacesTheTextWithTheCaretAtItsEnd) {
  ui::NSFormatterCxx formatter(&filter_, field_->field());
  ui::TextFieldDelegateCxx delegate(&watcher_, field_->field());
  filter_.upper = true;
  type("ab");
  EXPECT_EQ("AB", shown());
  NSRange sel = [[field_->field() currentEditor] selectedRange];
  EXPECT_EQ(2u, sel.location);
  EXPECT_EQ(0u, sel.length);
  EXPECT_EQ((std::vector<std::string>{"A", "AB"}), watcher_.texts);
  // A result equal to the text before the edit refuses the keystroke.
  type("x");
  EXPECT_EQ("AB", shown());
  EXPECT_EQ(2u, watcher_.texts.size());
}

TEST_P(TextFieldTest, TextChangeExceptionIsLoggedAndEditingGoesOn) {
  kttest::LogCapture log({"TextFieldDelegate"});
  ui::TextFieldDelegateCxx delegate(&watcher_, field_->field());
  watcher_.throwOnChange = true;
  type("q");
  EXPECT_EQ("q", shown());
  EXPECT_EQ((std::vector<std::string>{"0 TextFieldDelegate: Unhandled exception: change failed"}),
            log.lines);
  [window_ makeFirstResponder:nil];
  EXPECT_EQ(1, watcher_.ended);
}

TEST_P(TextFieldTest, FieldThatOutlivesItsOwnerCallsNothing) {
  Filter* filter = new Filter;
  Watcher* watcher = new Watcher;
  NSFormatterOC* formatter;
  {
    ui::NSFormatterCxx formatterHolder(filter, field_->field());
    ui::TextFieldDelegateCxx delegateHolder(watcher, field_->field());
    formatter = [formatterHolder.formatter() retain];
    EXPECT_EQ(formatter, [field_->field() formatter]);
  }
  delete filter;
  delete watcher;
  EXPECT_EQ(nil, [field_->field() formatter]);
  EXPECT_EQ(nil, [field_->field() delegate]);
  type("1");
  EXPECT_EQ("1", shown());
  // A formatter still held elsewhere accepts everything without its owner.
  NSString* partial = @"2";
  EXPECT_TRUE([formatter isPartialStringValid:&partial
                        proposedSelectedRange:nullptr
                               originalString:@""
                        originalSelectedRange:NSMakeRange(0, 0)
                             errorDescription:nullptr]);
  [formatter release];
}

INSTANTIATE_TEST_SUITE_P(PlainAndSecure, TextFieldTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Secure" : "Plain");
                         });

// The form of the check that AppKit elsewhere sends with the text before the edit.
TEST(NSFormatterCxxTest, ProposalWithOriginal) {
  struct Case {
    const char* name;
    bool upper;
    NSString* proposed;
    NSString* original;
    BOOL accepted;
    NSString* result;  // the proposal afterwards
    NSUInteger caret;  // NSNotFound: selection untouched
  } cases[] = {
      {"valid as typed", false, @"abc", @"ab", YES, @"abc", NSNotFound},
      {"refused by isValid", false, @"ab1", @"ab", NO, @"ab1", NSNotFound},
      {"replaced by the filter", true, @"abc", @"AB", NO, @"ABC", 3},
      {"filter gives the original back", false, @"abx", @"ab", NO, @"abx", NSNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Filter filter;
    filter.upper = c.upper;
    NSTextField* field = [[NSTextField alloc] initWithFrame:NSMakeRect(0, 0, 10, 10)];
    {
      // The holder goes before the control it is attached to.
      ui::NSFormatterCxx holder(&filter, field);
      NSString* partial = c.proposed;
      NSRange sel = NSMakeRange(NSNotFound, 0);
      BOOL ok = [holder.formatter() isPartialStringValid:&partial
                                   proposedSelectedRange:&sel
                                          originalString:c.original
                                   originalSelectedRange:NSMakeRange(0, 0)
                                        errorDescription:nullptr];
      EXPECT_EQ(c.accepted, ok);
      EXPECT_TRUE([partial isEqualToString:c.result]);
      EXPECT_EQ(c.caret, sel.location);
    }
    [field release];
  }
}

}  // namespace
