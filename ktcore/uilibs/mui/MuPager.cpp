/*
 * Keeps an ordered list of owned pages with their titles and the index of the current one. A page
 * change sets current_ and calls layout(), which shows that page's element and hides the others.
 * What follows depends on the caller: selectPage() calls the showCurrentPage() hook, setPage()
 * notifies observers instead, and doAction() does both.
 */
#include "mui/MuPager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "mui/MuFactory.h"
#include "plat/Assert.h"

namespace mui {

MuPager::Factory muPagerFactory = nullptr;

MuPager* MuPager::create(MuContainer* parent, const char* name, int style) {
  return createChild(muPagerFactory, "muPagerFactory", parent, name, style);
}

MuPager::MuPager(MuContainer* parent, const char* name, int style)
    : MuContainer(parent, name), style_(unsigned(style)), current_(0) {}

// The derived part is already gone here, so the qualified call names the version that would run
// anyway.
MuPager::~MuPager() { MuPager::clear(); }

void MuPager::pageTitleChanged(int) {}

void MuPager::showCurrentPage() {}

void MuPager::setSize(const rfb::Point& size) {
  MuElement::setSize(size);
  layout();
}

const char* MuPager::typeName() { return "pager"; }

plat::DString MuPager::describe() {
  plat::DString d = MuElement::describe();
  d.appendf("element Pager\npage %d\n", current_);
  return d;
}

plat::DString MuPager::describeData() {
  plat::DString d;
  // A page whose title was never set reads as an empty title.
  for (int i = 0; i < int(pages_.size()); i++)
    d.appendf("%d:%s\n", i, pages_[i].title.isNull() ? "" : pages_[i].title.c_str());
  return d;
}

bool MuPager::doAction(const char* action, const char* arg) {
  if (getStateFlags() & (Disabled | Locked)) return false;
  if (!action || strcmp(action, "select") != 0 || !arg) return false;
  int n = atoi(arg);
  if (isValid(n)) {
    current_ = n;
    layout();
    // Runs before the event, so observers find the new page already on view.
    showCurrentPage();
  }
  notifyObservers(this, ValueChanged);
  return true;
}

MuElement* MuPager::getChild(int index) {
  int i = childIndex(index, int(pages_.size()));
  return i < 0 ? nullptr : pages_[i].child.get();
}

int MuPager::getChildCount() { return int(pages_.size()); }

int MuPager::indexOf(MuElement* child) const {
  for (int i = 0; i < int(pages_.size()); i++)
    if (pages_[i].child.get() == child) return i;
  return -1;
}

void MuPager::addChild(MuElement* child) {
  MuElement* element = child;
  PLAT_ASSERT(element);
  pages_.push_back(Page{std::unique_ptr<MuElement>(element), plat::String()});
}

void MuPager::removeChild(MuElement* child) {
  std::vector<Page>& pages = pages_;
  auto i = std::find_if(pages.begin(), pages.end(),
                        [child](const Page& p) { return p.child.get() == child; });
  PLAT_ASSERT(i != pages.end());
  int index = int(i - pages.begin());
  // Removing a page at or before the current one moves the index down, but not below 0. With page
  // 2 of 0 to 3 current, removing 1 or 2 leaves 1, and removing 3 leaves 2.
  if (index <= current_) current_ = std::max(0, current_ - 1);
  // The entry is erased before its element dies, so code run by the destructor no longer finds the
  // page in the list.
  std::unique_ptr<MuElement> element(i->child.release());
  pages.erase(i);
  element.reset();
  layout();
  // The removed page may have been the one on view: the new current page takes its place
  // rather than leaving the pager empty.
  if (!pages_.empty()) showCurrentPage();
}

void MuPager::layout() {
  for (int i = 0; i < int(pages_.size()); i++) pages_[i].child->setShown(i == current_);
}

void MuPager::clear() {
  while (!pages_.empty()) {
    std::unique_ptr<MuElement> element(pages_.back().child.release());
    pages_.pop_back();
  }
  current_ = 0;
}

void MuPager::setPageTitle(MuElement* child, const char* title) {
  int index = indexOf(child);
  if (index < 0) return;
  plat::String& stored = pages_[index].title;
  // A title never set matches only null, so replacing it with an empty string still counts as a
  // change.
  bool same = stored.isNull() ? title == nullptr : title && strcmp(stored.c_str(), title) == 0;
  if (same) return;
  stored = title;
  pageTitleChanged(index);
}

void MuPager::selectPage(int index) {
  if (!isValid(index)) return;
  current_ = index;
  layout();
  showCurrentPage();
}

void MuPager::setPage(int i) {
  PLAT_ASSERT(isValid(i));
  current_ = i;
  layout();
  notifyObservers(this, ValueChanged);
}

}  // namespace mui
