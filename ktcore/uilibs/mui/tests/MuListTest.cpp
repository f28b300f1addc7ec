// The list's rows and cells, its description and its "select" action, on the fake platform.
#include <gtest/gtest.h>

#include <string>

#include "testing/mui/FakePlatform.h"
#include "mui/MuList.h"

using namespace mui;

namespace {

// Exercises a list's rows, cells, text dump and selection through a small list with an image
// column and a text column. Tests change rows or cells, then compare the dump or single cells, and
// use the fake's record of redrawn rows to see whether a change reached the view. Columns are
// addressed by id when writing a cell and by index when reading one, so id 9 is read back as index
// 1.
class List : public ::testing::Test {
protected:
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 400, 300);

  // Columns 7 (image) and 9 (text); one row per name.
  fake::FakeList* list(std::vector<const char*> names, MuList::Callback* cb = nullptr) {
    // The cast at the end relies on the fake toolkit, whose lists are FakeList objects. Row -1
    // appends, so the rows keep the order of the names.
    MuList* l = MuList::create(dialog.get(), "list", 0, cb);
    l->addColumn(7, MuList::ImageColumn, nullptr, 0);
    l->addColumn(9, MuList::TextColumn, "Name", -1);
    for (const char* n : names) l->addRow(-1, "icon", n);
    return static_cast<fake::FakeList*>(l);
  }
  // The dump's buffer may be null, and a std::string cannot be built from a null pointer, so that
  // becomes an empty string.
  std::string data(MuList* l) { return l->describeData().buf ? l->describeData().buf : ""; }
};

TEST_F(List, RowsAreInsertedWhereAskedAndAppendedOutOfRange) {
  struct Case {
    int at;
    const char* expected;
  } cases[] = {
      {-1, "a b c new"}, {3, "a b c new"}, {99, "a b c new"}, {0, "new a b c"}, {2, "a b new c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    dialog = fake::FakeToolkit::dialog("dlg", 400, 300);
    MuList* l = list({"a", "b", "c"});
    l->insertRow(c.at);
    // Repeats the rule under test: a position below 0 or above the row count of 3 means the end,
    // so 99 lands in row 3.
    int row = c.at < 0 || c.at > 3 ? 3 : c.at;
    l->setCell(row, 9, "new");
    std::string names;
    for (int r = 0; r < l->getRowCount(); r++)
      names += std::string(r ? " " : "") + l->getCell(r, 1);
    EXPECT_EQ(c.expected, names);
  }
}

TEST_F(List, RemovingOutOfRangeChangesNothing) {
  MuList* l = list({"a", "b"});
  l->removeRow(-1);
  l->removeRow(2);
  EXPECT_EQ("0:\"icon\"|\"a\"\n1:\"icon\"|\"b\"\n", data(l));
  l->removeRow(0);
  EXPECT_EQ("0:\"icon\"|\"b\"\n", data(l));
  l->clear();
  EXPECT_EQ("", data(l));
  // Clearing removes the rows but leaves both columns in place.
  EXPECT_EQ(2u, l->columns().size());
}

TEST_F(List, CellsOfMissingRowsOrColumnsAreRefusedNotWritten) {
  fake::FakeList* l = list({"a"});
  size_t redraws = l->redrawn().size();
  struct Case {
    int row, column;
  } refused[] = {{1, 9}, {-1, 9}, {100000, 9}, {0, 8}};
  for (const Case& c : refused) {
    EXPECT_FALSE(l->setCell(c.row, c.column, "x")) << c.row << " " << c.column;
    // The case with row 0 is wrong only in its column, so setRow, which takes no column id, is
    // tried just for the missing rows.
    if (c.row != 0) {
      EXPECT_FALSE(l->setRow(c.row, "x", "y"));
    }
  }
  EXPECT_EQ("0:\"icon\"|\"a\"\n", data(l));
  // A refused write must not cause a redraw either.
  EXPECT_EQ(redraws, l->redrawn().size());
}

TEST_F(List, EqualTextIsKeptButTheRowIsStillRedrawn) {
  fake::FakeList* l = list({"a"});
  const char* before = l->getCell(0, 1);
  size_t redraws = l->redrawn().size();
  EXPECT_TRUE(l->setCell(0, 9, "a"));
  // Compares pointers, not text: writing equal text must leave the stored string where it is.
  EXPECT_EQ(before, l->getCell(0, 1));
  EXPECT_EQ(redraws + 1, l->redrawn().size());
  // Null empties the cell. It reads back as null, though the dump shows it as empty quotes.
  EXPECT_TRUE(l->setCell(0, 9, nullptr));
  EXPECT_EQ(nullptr, l->getCell(0, 1));
  EXPECT_EQ("0:\"icon\"|\"\"\n", data(l));
}

TEST_F(List, RowsInsertedBeforeAColumnHaveNoCellForIt) {
  MuList* l = list({"a"});
  l->addColumn(11, MuList::TextColumn, "Late", 50);
  // The existing row was made with two cells and does not grow with the new column, so the write
  // is refused; the row added afterwards has three.
  EXPECT_FALSE(l->setCell(0, 11, "x"));
  l->addRow(-1, "i", "b", "late");
  EXPECT_EQ("0:\"icon\"|\"a\"\n1:\"i\"|\"b\"|\"late\"\n", data(l));
}

TEST_F(List, DescribeDataWritesEmptyCellsAsEmptyQuotes) {
  MuList* l = list({});
  l->addRow(-1, "", "x");
  EXPECT_EQ("0:\"\"|\"x\"\n", data(l));
}

// Lets even rows be selected and refuses odd ones.
class RefuseOdd : public MuList::Callback {
public:
  bool canSelectRow(MuList*, int row) override { return row % 2 == 0; }
  bool getCellStyle(MuList*, int, int, plat::Markup::Style&) override { return false; }
};

TEST_F(List, SelectActionSelectsOnceAndNotifiesWhileProgramSelectDoesNot) {
  RefuseOdd refuseOdd;
  MuList* l = list({"a", "b", "c"}, &refuseOdd);
  fake::EventLog events;
  l->addObserver(&events, true);

  l->select(2);
  EXPECT_EQ(2, l->getSelected());
  // Selecting a refused row drops the earlier selection of row 2 instead of keeping it.
  l->select(1);
  EXPECT_EQ(-1, l->getSelected());
  EXPECT_TRUE(events.entries().empty());

  EXPECT_TRUE(l->doAction("select", "0"));
  EXPECT_EQ(0, l->getSelected());
  EXPECT_EQ(1, events.count(MuObserver::ValueChanged));
  EXPECT_NE(std::string::npos, std::string(l->describe().buf).find("element List\nvalue 0\n"));

  EXPECT_FALSE(l->doAction("select", nullptr));
  EXPECT_FALSE(l->doAction("click", "1"));
  // Locking and disabling are tested one at a time, so each must block the action by itself; the
  // selection and the event count stay as the first action left them.
  l->setLocked(true);
  EXPECT_FALSE(l->doAction("select", "2"));
  l->setLocked(false);
  l->setEnabled(false);
  EXPECT_FALSE(l->doAction("select", "2"));
  EXPECT_EQ(0, l->getSelected());
  EXPECT_EQ(1, events.count(MuObserver::ValueChanged));
}

}  // namespace
