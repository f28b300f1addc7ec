// The Cocoa list on a display: user selection and double click reach the observers,
// programmatic selection does not, image cells show their pictures, columns share the width,
// and real keys and clicks obey the selection rules.
#include "WidgetFixture.h"

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "mui/Mui.h"
#include "mui/MuList.h"
#include "mui/mac/MuListMac.h"
#include "testing/gui/GuiCapture.h"
#include "testing/gui/RealInput.h"

using namespace mui;

namespace {

class ListMac : public muitest::Widgets {
protected:
  ListMac() {
    const unsigned char blue[4] = {0, 0, 255, 255};
    muitest::addImage("listtest_icon", 16, 16, blue);
  }
  MuListMac* list(int flags, MuList::Callback* cb = nullptr) {
    MuList* l = MuList::create(main_, "list", flags, cb);
    main_->setChildLayout(l, MuLayout::Stretch, 1);
    l->addColumn(1, MuList::ImageColumn, nullptr, 0);
    l->addColumn(2, MuList::TextColumn, "Name", -1);
    l->addColumn(3, MuList::TextColumn, "Kind", 100);
    const char* names[] = {"alice", "bob", "carol", "dave"};
    for (const char* n : names) l->addRow(-1, "listtest_icon", n, "user");
    l->addObserver(&events_, true);
    return static_cast<MuListMac*>(l);
  }
  NSPoint rowPoint(MuListMac* l, int row) {
    NSRect r = [l->tableView() rectOfRow:row];
    return NSMakePoint(NSMidX(r) + 60, NSMidY(r));
  }
  // The table's width against the width it is shown in.
  static double tableWidth(MuListMac* l) { return [l->tableView() frame].size.width; }
  static double shownWidth(MuListMac* l) {
    return [[l->scrollView() contentView] bounds].size.width;
  }
  static double columnWidth(MuListMac* l, int position) {
    return [[[l->tableView() tableColumns] objectAtIndex:position] width];
  }
  fake::EventLog events_;
};

TEST_F(ListMac, ClicksSelectAndReportWhileProgramSelectionIsSilent) {
  MuListMac* l = list(0);
  show();
  muitest::click(l->tableView(), rowPoint(l, 2), 1);
  EXPECT_EQ(2, l->getSelected());
  EXPECT_EQ(1, events_.count(MuObserver::ValueChanged));
  EXPECT_EQ(1, events_.count(MuObserver::Clicked));
  muitest::click(l->tableView(), rowPoint(l, 2), 2);
  EXPECT_EQ(1, events_.count(MuObserver::DoubleClicked));
  EXPECT_EQ(1, events_.count(MuObserver::ValueChanged));

  events_.clear();
  l->select(1);
  EXPECT_EQ(1, l->getSelected());
  l->select(-1);
  EXPECT_EQ(-1, l->getSelected());
  EXPECT_EQ(0u, events_.entries().size());
  EXPECT_TRUE(l->doAction("select", "3"));
  EXPECT_EQ(3, l->getSelected());
  EXPECT_EQ(1, events_.count(MuObserver::ValueChanged));
  EXPECT_EQ(1u, events_.entries().size());
}

// The flag reaches the table as its empty-selection rule (a real click below the last
// row is tested below); the program may still clear the selection.
TEST_F(ListMac, KeepSelectionFlagForbidsAnEmptySelectionButNotToTheProgram) {
  struct Case {
    int flags;
    bool emptyAllowed;
  } cases[] = {{0, true}, {MuList::KeepSelection, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    main_->clear();
    MuListMac* l = list(c.flags);
    show();
    l->select(1);
    EXPECT_EQ(c.emptyAllowed, bool([l->tableView() allowsEmptySelection]));
    l->select(-1);
    EXPECT_EQ(-1, l->getSelected());
    EXPECT_EQ(c.emptyAllowed, bool([l->tableView() allowsEmptySelection]));
  }
}

class RefuseBob : public MuList::Callback {
public:
  bool canSelectRow(MuList*, int row) override { return row != 1; }
  bool getCellStyle(MuList*, int row, int columnId, plat::Markup::Style& style) override {
    if (row != 3 || columnId != 2) return false;
    style.background = "#ff0000";
    return true;
  }
};

TEST_F(ListMac, RefusedRowsCannotBeSelectedAndStyledCellsDrawTheirBackground) {
  RefuseBob cb;
  MuListMac* l = list(0, &cb);
  show();
  muitest::click(l->tableView(), rowPoint(l, 1), 1);
  EXPECT_EQ(-1, l->getSelected());
  l->select(2);
  l->select(1);
  EXPECT_EQ(-1, l->getSelected());

  show();
  kttest::Image shot = kttest::captureView(l->tableView());
  ASSERT_FALSE(shot.empty());
  NSRect r = [l->tableView() rectOfRow:3];
  NSRect c = [l->tableView() rectOfColumn:1];
  const unsigned char* px = shot.at(int(NSMidX(c)), int(NSMidY(r)));
  EXPECT_GT(px[0], 200);
  EXPECT_LT(px[1], 60);
  screenshot("mui_list");
}

TEST_F(ListMac, ImageColumnsShowNamedImagesAndRaiseTheRowHeight) {
  MuListMac* l = list(0);
  l->addRow(-1, "no-such-image", "eve", "user");
  show();
  int icon = metrics[Mui::IconColumnWidth];
  EXPECT_GE(int([l->tableView() rowHeight]), icon);
  NSTableColumn* images = [[l->tableView() tableColumns] objectAtIndex:0];
  id shown = l->value(l->tableView(), images, 0);
  ASSERT_TRUE([shown isKindOfClass:[NSImage class]]);
  EXPECT_EQ(icon, int([(NSImage*)shown size].width));
  EXPECT_EQ(nil, l->value(l->tableView(), images, 4));
}

// GNUstep's last column took all the spare width, a fixed one too, and its table kept
// the width of a narrower list after growing back.
TEST_F(ListMac, FixedColumnsKeepTheirWidthAndTheRestFillsTheList) {
  struct Case {
    const char* name;
    std::vector<int> widths;  // requested, image column first when 1000
    int flags;
    std::vector<int> fixed;  // positions whose width must not change
  } cases[] = {
      {"automatic then fixed", {-1, 100}, 0, {1}},
      {"two automatic then fixed", {-1, -1, 100}, 0, {2}},
      {"icon, automatic, fixed", {1000, -1, 100}, 0, {0, 2}},
      {"icon and a column the table sizes",
       {1000, 0},
       MuList::FitContent | MuList::KeepSelection,
       {0}},
  };
  const int sizes[][2] = {{480, 360}, {300, 200}, {480, 360}, {480, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main_->clear();
    MuList* l = MuList::create(main_, "list", c.flags, nullptr);
    main_->setChildLayout(l, MuLayout::Stretch, 1);
    for (size_t p = 0; p < c.widths.size(); p++) {
      if (c.widths[p] == 1000)
        l->addColumn(int(p), MuList::ImageColumn, nullptr, 0);
      else
        l->addColumn(int(p), MuList::TextColumn, "Name", c.widths[p]);
    }
    // Enough rows for the vertical scroller at the smallest size.
    for (int r = 0; r < 8; r++) l->addRow(-1, "listtest_icon", "alice", "user");
    MuListMac* m = static_cast<MuListMac*>(l);
    for (const auto& size : sizes) {
      SCOPED_TRACE(size[0] * 1000 + size[1]);
      main_->setSize(rfb::Point(size[0], size[1]));
      main_->layout();
      EXPECT_TRUE(kttest::pingAnswered(window_));
      for (int p : c.fixed) {
        int expected = c.widths[p] == 1000 ? metrics[Mui::IconColumnWidth] : c.widths[p];
        EXPECT_EQ(expected, int(columnWidth(m, p)));
      }
      // The rows span the list, and no horizontal scroller shows.
      EXPECT_NEAR(shownWidth(m), tableWidth(m), 0.01);
      EXPECT_NEAR(shownWidth(m), [m->tableView() rectOfRow:0].size.width, 0.01);
      EXPECT_FALSE([m->scrollView() horizontalScroller] &&
                   [[m->scrollView() horizontalScroller] superview] &&
                   ![[m->scrollView() horizontalScroller] isHidden]);
    }
    if (c.widths.size() == 3 && c.widths[0] == -1) {
      EXPECT_NEAR(columnWidth(m, 0), columnWidth(m, 1), 1.0);
    }
  }
}

TEST_F(ListMac, ScreenshotOfAFixedColumn) {
  MuList* l = MuList::create(main_, "list", MuList::ShowHeader, nullptr);
  main_->setChildLayout(l, MuLayout::Stretch, 1);
  l->addColumn(1, MuList::ImageColumn, nullptr, 0);
  l->addColumn(2, MuList::TextColumn, "Name", -1);
  l->addColumn(3, MuList::TextColumn, "Kind", 100);
  const char* names[] = {"alice", "bob", "carol", "dave"};
  for (const char* n : names) l->addRow(-1, "listtest_icon", n, "user");
  l->select(1);
  show();
  screenshot("mui_list_fixed_column");
  // What the picture shows: the fixed column at its width, a blue icon in the image
  // column, and the selected row in a colour of its own.
  MuListMac* m = static_cast<MuListMac*>(l);
  EXPECT_EQ(100, int(columnWidth(m, 2)));
  kttest::Image table = kttest::captureView(m->tableView());
  ASSERT_FALSE(table.empty());
  NSRect icon = [m->tableView() frameOfCellAtColumn:0 row:0];
  const unsigned char* blue = table.at(int(NSMidX(icon)), int(NSMidY(icon)));
  EXPECT_GT(blue[2], 200);
  EXPECT_LT(blue[0], 60);
  // Right of the short names: the rows' own background.
  auto background = [&](int row) {
    NSRect cell = [m->tableView() frameOfCellAtColumn:1 row:row];
    const unsigned char* p = table.at(int(NSMaxX(cell)) - 10, int(NSMidY(cell)));
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  EXPECT_NE(background(0), background(1));
  EXPECT_EQ(background(0), background(2));
}

// A real Down or Up goes past a row that may not be selected, and a click below the
// last row clears the selection unless the list keeps it.
TEST_F(ListMac, RealKeysAndEmptySpaceClicksFollowTheSelectionRules) {
  ASSERT_TRUE(kttest::realInput().ok());
  RefuseBob cb;
  struct Case {
    int flags;
    int afterEmptyClick;
  } cases[] = {{0, -1}, {MuList::KeepSelection, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    main_->clear();
    MuListMac* l = list(c.flags, &cb);
    show();
    kttest::realClick(l->tableView(), rowPoint(l, 0));
    ASSERT_EQ(0, l->getSelected());
    kttest::focusWindow(window_);
    [window_ makeFirstResponder:l->tableView()];
    events_.clear();
    ASSERT_TRUE(kttest::realInput().key("Down"));
    kttest::takeRealInput();
    EXPECT_EQ(2, l->getSelected());
    EXPECT_EQ(1, events_.count(MuObserver::ValueChanged));
    ASSERT_TRUE(kttest::realInput().key("Up"));
    kttest::takeRealInput();
    EXPECT_EQ(0, l->getSelected());
    EXPECT_EQ(2, events_.count(MuObserver::ValueChanged));

    l->select(2);
    events_.clear();
    NSRect last = [l->tableView() rectOfRow:l->getRowCount() - 1];
    kttest::realClick(l->tableView(), NSMakePoint(NSMidX(last), NSMaxY(last) + 40));
    EXPECT_EQ(c.afterEmptyClick, l->getSelected());
    EXPECT_EQ(c.afterEmptyClick == 2 ? 0 : 1, events_.count(MuObserver::ValueChanged));
  }
}

// A key the table handles, made up and delivered as the case says.
enum class KeyPath { ToTheWindow, ToTheApplication, Queued, Real };

// Posts the events and a marker after them, and dispatches what comes until the marker.
void sendQueued(NSArray* events) {
  const short kMarker = 4711;
  for (NSUInteger i = 0; i < [events count]; i++)
    [NSApp postEvent:[events objectAtIndex:i] atStart:NO];
  [NSApp postEvent:[NSEvent otherEventWithType:NSApplicationDefined
                                      location:NSZeroPoint
                                 modifierFlags:0
                                     timestamp:0
                                  windowNumber:0
                                       context:nil
                                       subtype:kMarker
                                         data1:0
                                         data2:0]
           atStart:NO];
  NSDate* deadline = [NSDate dateWithTimeIntervalSinceNow:30];
  for (;;) {
    NSEvent* e = [NSApp nextEventMatchingMask:NSAnyEventMask
                                    untilDate:deadline
                                       inMode:NSDefaultRunLoopMode
                                      dequeue:YES];
    ASSERT_TRUE(e != nil) << "the posted events never came";
    if ([e type] == NSApplicationDefined && [e subtype] == kMarker) return;
    [NSApp sendEvent:e];
  }
}

void deliverDown(NSWindow* window, KeyPath path) {
  NSEvent* down = muitest::keyEvent(window, NSKeyDown, NSDownArrowFunctionKey, 0);
  NSEvent* up = muitest::keyEvent(window, NSKeyUp, NSDownArrowFunctionKey, 0);
  switch (path) {
    case KeyPath::ToTheWindow:
      [window sendEvent:down];
      [window sendEvent:up];
      break;
    case KeyPath::ToTheApplication:
      [NSApp sendEvent:down];
      [NSApp sendEvent:up];
      break;
    case KeyPath::Queued:
      sendQueued([NSArray arrayWithObjects:down, up, nil]);
      break;
    case KeyPath::Real:
      ASSERT_TRUE(kttest::realInput().key("Down"));
      kttest::takeRealInput();
      break;
  }
}

// The table judged the key by the application's current event, which is another one
// when the key is handed to the window: the refused row was selected.
TEST_F(ListMac, AKeyPassesOverARefusedRowWhateverDeliveredIt) {
  ASSERT_TRUE(kttest::realInput().ok());
  RefuseBob cb;
  struct Case {
    const char* name;
    KeyPath path;
  } cases[] = {
      {"to the window", KeyPath::ToTheWindow},
      {"to the application", KeyPath::ToTheApplication},
      {"through the queue", KeyPath::Queued},
      {"a real key", KeyPath::Real},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main_->clear();
    MuListMac* l = list(0, &cb);
    show();
    l->select(0);
    kttest::focusWindow(window_);
    [window_ makeFirstResponder:l->tableView()];
    events_.clear();
    deliverDown(window_, c.path);
    EXPECT_EQ(2, l->getSelected());
    EXPECT_EQ(1, events_.count(MuObserver::ValueChanged));
  }
}

TEST_F(ListMac, ContentFittedColumnsGrowWithTheirWidestText) {
  MuList* l = MuList::create(main_, "list", MuList::FitContent, nullptr);
  l->addColumn(1, MuList::TextColumn, nullptr, -1);
  l->addRow(-1, "ab");
  MuListMac* m = static_cast<MuListMac*>(l);
  NSTableColumn* column = [[m->tableView() tableColumns] objectAtIndex:0];
  double narrow = [column width];
  l->addRow(-1, "a much longer text than the first");
  EXPECT_GT([column width], narrow + 50);
  EXPECT_GT(l->getPreferredWidth(0), int([column width]) - 4);
}

// Loads as the permissions editor makes them: rows inserted one by one, each
// selected as it comes, the widest text in the middle, then nothing selected.
// With and without an update the table ends the same, and the update tells
// the observers what the table's reloads would have.
TEST_F(ListMac, AnUpdateEndsAsTheChangesOneByOneWould) {
  const char* texts[] = {"ab", "a text far wider than the others", "abc", "b"};
  struct Result {
    double width;
    int selected;
    int rows;
    int preferred;
    size_t events;
  };
  const int flags = MuList::FitContent | MuList::KeepSelection;
  auto load = [&](bool update, int last) {
    MuList* l = MuList::create(main_, update ? "updated" : "direct", flags, nullptr);
    l->addColumn(1, MuList::TextColumn, nullptr, -1);
    MuListMac* m = static_cast<MuListMac*>(l);
    fake::EventLog events;
    l->addObserver(&events, true);
    {
      std::unique_ptr<MuList::Update> scope(update ? new MuList::Update(l) : nullptr);
      l->clear();
      for (int i = 0; i < 4; i++) {
        l->insertRow(i);
        l->setCell(i, 1, texts[i]);
        l->select(i);
        EXPECT_EQ(i, l->getSelected()) << "answered at once, also in an update";
      }
      l->select(last);
      EXPECT_EQ(last, l->getSelected());
    }
    l->addObserver(&events, false);
    NSTableColumn* column = [[m->tableView() tableColumns] objectAtIndex:0];
    return Result{[column width],
                  int([m->tableView() selectedRow]),
                  int([m->tableView() numberOfRows]),
                  l -> getPreferredWidth(0),
                  events.entries().size()};
  };
  for (int last : {-1, 2}) {
    SCOPED_TRACE(last);
    Result direct = load(false, last), updated = load(true, last);
    EXPECT_EQ(direct.width, updated.width) << "fitted to the widest text";
    EXPECT_GT(updated.width, 150);
    EXPECT_EQ(last, updated.selected);
    EXPECT_EQ(direct.selected, updated.selected);
    EXPECT_EQ(4, updated.rows);
    EXPECT_EQ(direct.preferred, updated.preferred);
    EXPECT_EQ(direct.events, updated.events)
        << "the first row, taken by the table that may not be without a selection";
  }
}

// What a list ended in: its rows, selection, scroll position, column widths and the
// events it sent.
struct ListState {
  std::string rows;
  int selected;
  int tableSelected;
  double scrolledTo;
  std::vector<double> widths;
  std::vector<int> events;
  bool operator==(const ListState& o) const {
    return rows == o.rows && selected == o.selected && tableSelected == o.tableSelected &&
           scrolledTo == o.scrolledTo && widths == o.widths && events == o.events;
  }
};

std::ostream& operator<<(std::ostream& out, const ListState& s) {
  out << "selected " << s.selected << " (table " << s.tableSelected << "), scrolled to "
      << s.scrolledTo << ", columns";
  for (double w : s.widths) out << " " << w;
  out << ", " << s.events.size() << " events, rows:\n" << s.rows;
  return out;
}

// Runs the steps on a list of 40 rows shown in the window: "i<n>" inserts before row n,
// "r<n>" removes row n, "s<n>" selects, "w<n>" shows row n, "t<n>" sets a text of row n,
// "c" clears, "*<k>" after a step repeats it k times in all. Steps before "|" are made
// one by one in both runs; the rest in an update when asked.
ListState runSteps(MuLayout* main, const std::string& steps, int flags, MuList::Callback* cb,
                   bool update) {
  main->clear();
  MuList* l = MuList::create(main, "list", flags, cb);
  main->setChildLayout(l, MuLayout::Stretch, 1);
  l->addColumn(1, MuList::ImageColumn, nullptr, 0);
  l->addColumn(2, MuList::TextColumn, "Name", -1);
  l->addColumn(3, MuList::TextColumn, "Kind", 100);
  for (int r = 0; r < 40; r++) {
    std::string name = "row " + std::to_string(r);
    l->addRow(-1, "listtest_icon", name.c_str(), "user");
  }
  main->setSize(rfb::Point(480, 360));
  main->layout();
  MuListMac* m = static_cast<MuListMac*>(l);
  fake::EventLog events;
  l->addObserver(&events, true);
  std::unique_ptr<MuList::Update> scope;
  int texts = 0;
  std::istringstream in(steps);
  std::string step;
  while (in >> step) {
    if (step == "|") {
      if (update) scope.reset(new MuList::Update(l));
      continue;
    }
    int times = 1;
    size_t star = step.find('*');
    if (star != std::string::npos) times = std::stoi(step.substr(star + 1));
    int n = step.size() > 1 && step[1] != '*' ? std::stoi(step.substr(1)) : 0;
    for (int k = 0; k < times; k++) {
      switch (step[0]) {
        case 'i':
          l->addRow(n, "listtest_icon", "new", "user");
          break;
        case 'r':
          l->removeRow(n);
          break;
        case 's':
          l->select(n);
          break;
        case 'w':
          l->showRow(n);
          break;
        case 't':
          l->setCell(n, 2, ("text " + std::to_string(++texts)).c_str());
          break;
        case 'c':
          l->clear();
          break;
        default:
          ADD_FAILURE() << "no such step " << step;
      }
    }
  }
  scope.reset();
  ListState state;
  plat::DString data = l->describeData();
  state.rows = data.buf ? data.buf : "";
  state.selected = l->getSelected();
  state.tableSelected = int([m->tableView() selectedRow]);
  state.scrolledTo = [[m->scrollView() contentView] bounds].origin.y;
  NSArray* columns = [m->tableView() tableColumns];
  for (NSUInteger p = 0; p < [columns count]; p++)
    state.widths.push_back([[columns objectAtIndex:p] width]);
  for (const fake::EventLog::Entry& e : events.entries()) state.events.push_back(e.event);
  l->addObserver(&events, false);
  return state;
}

// The update used to forget a scroll target past the rows it left: the row selected
// at the bottom and removed stayed scrolled where it was before.
TEST_F(ListMac, AnUpdateEndsWhereTheSameCallsOneByOneEnd) {
  RefuseBob refuseRowOne;
  const char* sequences[] = {
      "| s39 r39",
      "| w39 r39",
      "s39 | r39",
      "w39 | r39",
      "| s39 r0",
      "| w39 r39 r38 r37 r36",
      "| w39 r0*30",
      "| w39 r0*30 i0*30",
      "| w39 c i0*5",
      "w39 | c i-1*40 s20",
      "| s5 w39 i0*3 s2",
      "w30 | w50",
      "w30 | w-1",
      "w30 | w40 i-1 w40",
      "s20 | s1",
      "s20 | s-1 r0",
      "| i-1*5 w44 r44",
      "| s39 r39 i-1 w40",
      "| r39*39",
      "s10 | t10 s10 t10 r10",
      "| w39 r39*20 w0 s15 r0*10",
      "s0 | c i0 s0",
      "w20 | r0*10 w25 s30",
      "| s30 s2 w39 s2",
      "s39 | c",
      "| t5 s5 w39 t39 r39 i0",
      "w39 | r39*10 i-1*10 w49",
      "s20 | r2*38",
  };
  const int flagSets[] = {0, MuList::KeepSelection, MuList::KeepSelection | MuList::FitContent};
  layOut();
  for (int flags : flagSets) {
    for (const char* steps : sequences) {
      SCOPED_TRACE(std::string(steps) + " with flags " + std::to_string(flags));
      ListState direct = runSteps(main_, steps, flags, &refuseRowOne, false);
      ListState updated = runSteps(main_, steps, flags, &refuseRowOne, true);
      EXPECT_EQ(direct, updated);
    }
  }
  // The case seen: the view follows the removed bottom row.
  ListState bottom = runSteps(main_, "| s39 r39", 0, &refuseRowOne, true);
  EXPECT_GT(bottom.scrolledTo, 0);
  show();
  screenshot("mui_list_update_removed_bottom_row");
}

// Widths are kept per cell: a changed or removed widest text narrows the fit.
TEST_F(ListMac, TheFitFollowsChangedAndRemovedCells) {
  MuList* l = MuList::create(main_, "list", MuList::FitContent, nullptr);
  l->addColumn(1, MuList::TextColumn, nullptr, -1);
  MuListMac* m = static_cast<MuListMac*>(l);
  NSTableColumn* column = [[m->tableView() tableColumns] objectAtIndex:0];
  l->addRow(-1, "ab");
  double narrow = [column width];
  int narrowPreferred = l->getPreferredWidth(0);
  l->addRow(-1, "a much longer text than the first");
  EXPECT_GT([column width], narrow + 50);
  l->setCell(1, 1, "ab");
  EXPECT_EQ(narrow, [column width]) << "the widest text changed";
  l->setCell(1, 1, "a much longer text than the first");
  l->removeRow(1);
  EXPECT_EQ(narrowPreferred, l->getPreferredWidth(0)) << "the widest row went";
  l->setCell(0, 1, "ab");
  EXPECT_EQ(narrow, [column width]);
}

// Loaded again as the permissions editor loads it (cleared and filled in one update), the
// list fits its new texts: what its cleared rows measured stands only for the same texts.
TEST_F(ListMac, AListLoadedAgainFitsItsNewTexts) {
  const char kShort[] = "ab", kLong[] = "a much longer text than the first";
  MuList* l = MuList::create(main_, "list", MuList::FitContent, nullptr);
  l->addColumn(1, MuList::TextColumn, nullptr, -1);
  MuListMac* m = static_cast<MuListMac*>(l);
  NSTableColumn* column = [[m->tableView() tableColumns] objectAtIndex:0];
  auto load = [l](std::vector<const char*> texts) {
    MuList::Update update(l);
    l->clear();
    for (const char* text : texts) l->addRow(-1, text);
  };
  load({kShort});
  double narrow = [column width];
  int narrowPreferred = l->getPreferredWidth(0);
  load({kShort, kLong});
  double wide = [column width];
  EXPECT_GT(wide, narrow + 50);
  load({kLong, kShort});
  EXPECT_EQ(wide, [column width]) << "the same texts in another order";
  load({kShort});
  EXPECT_EQ(narrow, [column width]) << "the widest text went";
  EXPECT_EQ(narrowPreferred, l->getPreferredWidth(0));
  load({kLong});
  EXPECT_EQ(wide, [column width]) << "a text the rows cleared last did not show";
  load({});
  load({kShort});
  EXPECT_EQ(narrow, [column width]) << "after an empty load";
}

// GNUstep's table without columns used to raise when the list went, ending the process.
// A scroller is made only once rows or columns outgrow the list: the first one loads the
// arrow images, which a list that shows everything never needs. Built as a window is, its
// layouts put off until it shows.
TEST_F(ListMac, ScrollersComeAndGoWithRowsThatOutgrowTheList) {
  dialog_->deferLayout();
  MuList* l = MuList::create(main_, "list", 0, nullptr);
  main_->setChildLayout(l, MuLayout::Stretch, 1);
  l->addColumn(1, MuList::ImageColumn, nullptr, 0);
  l->addColumn(2, MuList::TextColumn, "Name", -1);
  l->addColumn(3, MuList::TextColumn, "Kind", 100);
  l->addRow(-1, "listtest_icon", "alice", "user");
  MuListMac* m = static_cast<MuListMac*>(l);
  dialog_->endLayoutDeferral();
  main_->setSize(rfb::Point(480, 200));
  main_->layout();
  EXPECT_TRUE(kttest::pingAnswered(window_));
  EXPECT_EQ(nil, [m->scrollView() verticalScroller]);
  EXPECT_EQ(nil, [m->scrollView() horizontalScroller]);
  for (int r = 0; r < 20; r++) l->addRow(-1, "listtest_icon", "bob", "user");
  EXPECT_TRUE(kttest::pingAnswered(window_));
  NSScroller* vertical = [m->scrollView() verticalScroller];
  ASSERT_NE(nil, vertical);
  EXPECT_TRUE([vertical superview] && ![vertical isHidden]);
  EXPECT_NEAR(shownWidth(m), tableWidth(m), 0.01);
  l->clear();
  EXPECT_TRUE(kttest::pingAnswered(window_));
  EXPECT_FALSE([m->scrollView() hasVerticalScroller]);
}

TEST_F(ListMac, AListWithoutColumnsIsEightWideAndGoesQuietly) {
  MuList* empty = MuList::create(main_, "empty", 0, nullptr);
  EXPECT_EQ(8, empty->getPreferredWidth(100));
  show();
  main_->clear();
}

}  // namespace
