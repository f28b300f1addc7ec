// The numeric input filter as a table of typed texts, and the edit's action and description.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "testing/mui/FakePlatform.h"
#include "mui/MuEdit.h"

using namespace mui;

namespace {

// The filter judges text that is still being typed, so beginnings of a number must pass: empty
// text always, and "-" when the range reaches below zero. That is why `small` turns "-" down but
// takes "", although 0 lies outside 1 to 99. A zero may stand alone or after a plus, but not after
// a minus or before another digit.
TEST(NumericFilter, AcceptsLeadingBlanksDigitsWithOneSignAndNoLeadingZeros) {
  // `any` covers all of int, so it refuses for form or overflow alone. `small` adds refusals for
  // range: 0 and 100 are well formed but lie outside it.
  MuEdit::NumericFilter any(INT_MIN, INT_MAX), small(1, 99);
  struct Case {
    MuEdit::NumericFilter* filter;
    const char* text;
    bool valid;
  } cases[] = {
      {&any, "", true},
      {&any, "-", true},
      {&any, "-0", false},
      {&any, "-05", false},
      {&any, "-5", true},
      {&any, "007", false},
      {&any, "0", true},
      {&any, "+0", true},
      {&any, "12a", false},
      {&any, "2147483647", true},
      {&any, "2147483648", false},
      {&any, "-2147483648", true},
      {&any, "-2147483649", false},
      {&any, "99999999999999999999", false},
      // Leading blanks are skipped, as strtol skips them; nothing may follow the digits.
      {&any, " 5", true},
      {&any, "\t7", true},
      {&any, " -5", true},
      {&any, " 05", false},
      {&any, " -0", false},
      {&any, " ", false},
      {&any, "5 ", false},
      {&any, "- 5", false},
      {&any, "+", false},
      {&any, "--5", false},
      {&any, "+-5", false},
      {&any, "0x1", false},
      {&small, "-", false},
      {&small, "100", false},
      {&small, "1", true},
      {&small, "99", true},
      {&small, "0", false},
      {&small, "", true},
  };
  // Passes no edit, so the verdict rests on the text and the limits. The quotes in the message
  // make blanks and tabs visible.
  for (const Case& c : cases)
    EXPECT_EQ(c.valid, c.filter->isValid(nullptr, c.text, 0)) << '"' << c.text << '"';
}

// Stand-in edit: the text in memory.
class MemoryEdit : public MuEdit {
public:
  MemoryEdit(MuContainer* parent, const char* name, const char* label, int type, unsigned flags)
      : MuEdit(parent, name, label, type, flags) {
    // Without a peer, an element answers false or zero to questions such as whether it is shown,
    // so the edit needs one even though its text lives here.
    setPeer(new fake::FakePeer(this));
  }
  // Null becomes empty text, because a std::string must not be assigned a null pointer.
  void setText(const char* text) override { text_ = text ? text : ""; }
  // The pointer reaches into text_ and is good only until the next setText.
  const char* getText() override { return text_.c_str(); }
  void setSelection(int, int) override {}
  // Assigns inside the conditional: the length is set to 0 if the caller wants it, and the start
  // is 0 either way.
  int getSelection(int* length) override { return length ? *length = 0 : 0; }
  void setFilter(Filter*) override {}

private:
  std::string text_;
};

TEST(Edit, SettextNeedsAnArgumentAndAnUnlockedEnabledFieldAndPasswordsStayHidden) {
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 400, 300);
  // Built with new and not through a factory, so it has to be added to the dialog by hand.
  MemoryEdit* plain = new MemoryEdit(dialog.get(), "plain", nullptr, MuEdit::Text, 0);
  dialog->addChild(plain);
  MemoryEdit* secret = new MemoryEdit(dialog.get(), "secret", nullptr, MuEdit::Password, 0);
  dialog->addChild(secret);
  fake::EventLog events;
  dialog->addObserver(&events, true);

  // A hidden field still takes "settext"; only locking or disabling it blocks the action.
  plain->setShown(false);
  EXPECT_TRUE(plain->doAction("settext", "a\nb"));
  EXPECT_NE(std::string::npos, std::string(plain->describe().buf).find("type Text\nvalue a\\nb\n"));
  EXPECT_FALSE(plain->doAction("settext", nullptr));
  EXPECT_FALSE(plain->doAction("type", "x"));
  plain->setLocked(true);
  EXPECT_FALSE(plain->doAction("settext", "changed"));
  plain->setLocked(false);
  plain->setEnabled(false);
  EXPECT_FALSE(plain->doAction("settext", "changed"));
  EXPECT_STREQ("a\nb", plain->getText());
  // Five actions were tried on the plain field and only the first changed it. The count is taken
  // before the password field sends its own event.
  EXPECT_EQ(1, events.count(MuObserver::ValueChanged));

  EXPECT_TRUE(secret->doAction("settext", "s3cret"));
  std::string d = secret->describe().buf;
  EXPECT_NE(std::string::npos, d.find("element Edit\ntype Password\nvalue <hidden>\n"));
  // Searches the whole description, since the password must not turn up under another property
  // either.
  EXPECT_EQ(std::string::npos, d.find("s3cret"));
  // The log was declared after the dialog and so is destroyed before it; it has to be off the
  // dialog by then.
  dialog->addObserver(&events, false);
}

}  // namespace
