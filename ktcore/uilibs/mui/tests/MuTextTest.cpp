// Rich text on the fake platform: links by index, their activation and description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/mui/FakePlatform.h"
#include "mui/MuText.h"

using namespace mui;

namespace {

// Checks that links in a rich text are numbered from 0 in text order and that "click" with such a
// number passes the link's address to the callback. Setting a new text replaces the list of links.
TEST(Text, LinksAreActivatedByIndexAndReplacedWithTheText) {
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 400, 300);
  fake::LinkLog links;
  MuText* t = MuText::create(dialog.get(), "t", "a<b", &links, false);
  // The plain text given to create() is escaped here, while setText() below takes its argument as
  // markup.
  EXPECT_STREQ("a&lt;b", t->getLabel());
  t->setText("See <a href=\"https://one.example/\">one</a> and <a href=\"app://two\">two</a>.");
  std::string d = t->describe().buf;
  EXPECT_NE(std::string::npos, d.find("element Text\n0 https://one.example/\n1 app://two\n")) << d;

  // Links stay clickable on a disabled text: "1" and "0" still succeed.
  t->setEnabled(false);
  struct Case {
    const char* arg;
    bool done;
  } cases[] = {{"1", true}, {"0", true}, {"2", false}, {"-1", false}, {nullptr, false}};
  for (const Case& c : cases)
    EXPECT_EQ(c.done, t->doAction("click", c.arg)) << (c.arg ? c.arg : "null");
  EXPECT_EQ((std::vector<std::string>{"app://two", "https://one.example/"}), links.hrefs);

  t->setText("<b>no links</b>");
  EXPECT_EQ(0, t->getLinkCount());
  EXPECT_FALSE(t->doAction("click", "0"));
  t->setLinkCallback(nullptr);
  // The new text has a link 0, so the refusal comes from the missing callback.
  t->setText("<a href=\"x\">x</a>");
  EXPECT_FALSE(t->doAction("click", "0"));
}

}  // namespace
