// Pager: the current page after adding, removing, selecting and the "select" action, and
// which page the platform view is told to show.
#include <gtest/gtest.h>

#include "testing/mui/FakePlatform.h"
#include "testing/mui/FakePanesAndRanges.h"
#include "mui/MuPager.h"

using namespace mui;

namespace {

// Checks which page of a pager is current after pages are added, removed, selected or cleared, and
// that the children's visibility and the platform view agree with it. Each test builds a pager
// with a number of leaf pages and an event log attached. The log separates the two ways to change
// the page: selectPage is silent, while setPage and the "select" action report a change.
class Pager : public ::testing::Test {
protected:
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 400, 300);
  fake::EventLog log;

  // The observer is attached after the pages are added, so the log starts without whatever events
  // the setup may send.
  fake::FakePager* pager(int pages, int style = MuPager::Plain) {
    MuPager* p = MuPager::create(dialog.get(), "pages", style);
    for (int i = 0; i < pages; i++) fake::leaf(p, nullptr, 10, 10);
    p->addObserver(&log, true);
    return static_cast<fake::FakePager*>(p);
  }

  // One flag per page in child order; comparing the whole vector shows that the current page is
  // visible and the others are not.
  static std::vector<bool> shown(MuPager* p) {
    std::vector<bool> v;
    for (int i = 0; i < p->getChildCount(); i++) v.push_back(p->getChild(i)->isShown());
    return v;
  }
};

TEST_F(Pager, RemovingAPageKeepsTheCurrentIndexOnTheSamePageOrBefore) {
  struct Case {
    int current, removed, expected;
  } cases[] = {
      {0, 0, 0},  // the former page 1 becomes current
      {3, 1, 2}, {1, 3, 1}, {2, 2, 1}, {3, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " remove " << c.removed);
    fake::FakePager* p = pager(4);
    p->selectPage(c.current);
    // Finds, before the removal, the page that should be current afterwards. Indices from the
    // removed one onwards shift down by one: with current 3 and page 1 removed, the expected index
    // 2 is still child 3 here. With current 2 removed, the page before it, child 1, takes over.
    MuElement* survivor = p->getChild(c.expected < c.removed ? c.expected : c.expected + 1);
    p->removeChild(p->getChild(c.removed));
    EXPECT_EQ(c.expected, p->getCurrent());
    EXPECT_EQ(survivor, p->getChild(p->getCurrent()));
    std::vector<bool> expected(3, false);
    expected[c.expected] = true;
    EXPECT_EQ(expected, shown(p));
    // The removed page may have been on view: the new current page replaces it.
    EXPECT_EQ(c.expected, p->onView());
    dialog->removeChild(p);
  }
}

TEST_F(Pager, AddingPagesKeepsTheCurrentPageAndSendsNothing) {
  fake::FakePager* p = pager(2);
  p->selectPage(1);
  fake::leaf(p, nullptr, 10, 10);
  EXPECT_EQ(1, p->getCurrent());
  // Neither the selection by program nor the new page may reach the observer.
  EXPECT_EQ(0u, log.entries().size());
}

TEST_F(Pager, SelectActionAndSetPageReportValueChanged) {
  fake::FakePager* p = pager(3);
  struct Case {
    const char* arg;
    bool answer;
    int current;
    int events;
  } cases[] = {
      {"2", true, 2, 1},
      {"7", true, 2, 1},
      {"-1", true, 2, 1},
      {nullptr, false, 2, 0},
  };
  // Pages 7 and -1 do not exist, yet the action answers true and sends its event while the current
  // page stays 2. Only a missing argument is refused, and then nothing is sent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg ? c.arg : "null");
    log.clear();
    EXPECT_EQ(c.answer, p->doAction("select", c.arg));
    EXPECT_EQ(c.current, p->getCurrent());
    EXPECT_EQ(c.events, log.count(MuObserver::ValueChanged));
  }
  EXPECT_EQ(2, p->onView());
  EXPECT_FALSE(p->doAction("click", "0"));
  log.clear();
  p->selectPage(0);
  EXPECT_EQ(0u, log.entries().size()) << "selecting by program sends nothing";
  p->setPage(1);
  EXPECT_EQ(1, log.count(MuObserver::ValueChanged));
  EXPECT_EQ((std::vector<bool>{false, true, false}), shown(p));
  // Disabled and locked are tried separately, so each must refuse the action without the other's
  // help.
  p->setEnabled(false);
  EXPECT_FALSE(p->doAction("select", "0"));
  p->setEnabled(true);
  p->setLocked(true);
  EXPECT_FALSE(p->doAction("select", "0"));
  EXPECT_EQ(1, p->getCurrent());
}

TEST_F(Pager, TitlesAreKeptPerPageAndDescribed) {
  fake::FakePager* p = pager(2);
  p->setPageTitle(p->getChild(1), "Second");
  // Setting the same title again must not count as a change, and an element that is not a page is
  // ignored, so the list below holds index 1 once.
  p->setPageTitle(p->getChild(1), "Second");
  p->setPageTitle(dialog.get(), "not a page");
  EXPECT_EQ((std::vector<int>{1}), p->titleChanges());
  // A page without a title still has its line, with nothing after the colon.
  EXPECT_STREQ("0:\n1:Second\n", p->describeData().buf);
  p->selectPage(1);
  std::string d = p->describe().buf;
  EXPECT_NE(std::string::npos, d.find("element Pager\npage 1\n")) << d;
}

TEST_F(Pager, ClearLeavesNoPagesAndIndexZero) {
  fake::FakePager* p = pager(3);
  p->selectPage(2);
  p->clear();
  EXPECT_EQ(0, p->getChildCount());
  // The index falls back from 2 to 0 even though no page has that index, so asking for the current
  // child of an empty pager gives null.
  EXPECT_EQ(0, p->getCurrent());
  EXPECT_EQ(nullptr, p->getChild(0));
}

}  // namespace
