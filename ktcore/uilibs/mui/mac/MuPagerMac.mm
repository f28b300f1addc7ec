#include "mui/mac/MuPagerMac.h"

#import <AppKit/AppKit.h>

#include "mui/mac/MuCommonMac.h"
#include "plat/Assert.h"
#include "ui/controlText.h"

@implementation PagerTabbedOC
- (void)tabView:(NSTabView*)tabView didSelectTabViewItem:(NSTabViewItem*)item {
  if (cxx) cxx->tabSelected(int([tabView indexOfTabViewItem:item]));
}
@end

namespace mui {

MuPager* MuPagerMac::factory(MuContainer* parent, const char* name, int style) {
  return new MuPagerMac(parent, name, style);
}

MuPagerMac::MuPagerMac(MuContainer* parent, const char* name, int style)
    : MuPager(parent, name, style), tabView_(nil), box_(nil), empty_(nil), updating_(false) {
  NSView* view;
  if (isTabbed()) {
    tabView_ = [[PagerTabbedOC alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)];
    tabView_->cxx = this;
    [tabView_ setDelegate:tabView_];
    view = tabView_;
  } else {
    box_ = [[NSBoxFlipped alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)];
    [box_ setTitlePosition:NSNoTitle];
    [box_ setTransparent:YES];
    [box_ setContentViewMargins:NSMakeSize(0, 0)];
    empty_ = [[NSView alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)];
    [box_ setContentView:empty_];
    view = box_;
  }
  // GNUstep clips every view's drawing to its bounds: nothing to switch on.
  setPeer(new MuCommonMac(this, view, rfb::Point(), rfb::Point()));
}

MuPagerMac::~MuPagerMac() {
  clear();
  [box_ release];
  [empty_ release];
  if (tabView_) {
    tabView_->cxx = nullptr;
    [tabView_ setDelegate:nil];
    [tabView_ release];
  }
}

NSTabView* MuPagerMac::tabView() const { return tabView_; }

NSBox* MuPagerMac::box() const { return box_; }

void MuPagerMac::addChild(MuElement* child) {
  MuPager::addChild(child);
  if (tabView_) {
    NSTabViewItem* item = [[NSTabViewItem alloc]
        initWithIdentifier:[NSString
                               stringWithUTF8String:child->getName() ? child->getName() : ""]];
    [item setView:MuCommonMac::viewOf(child, true)];
    updating_ = true;
    [tabView_ addTabViewItem:item];
    updating_ = false;
    [item release];
  } else {
    showCurrentPage();
  }
  layout();
}

void MuPagerMac::removeChild(MuElement* child) {
  int i = indexOf(child);
  PLAT_ASSERT(isValid(i));
  if (tabView_) {
    updating_ = true;
    [tabView_ removeTabViewItem:[tabView_ tabViewItemAtIndex:i]];
    updating_ = false;
  } else if ([box_ contentView] == MuCommonMac::viewOf(child, true)) {
    [box_ setContentView:empty_];
  }
  MuPager::removeChild(child);
}

void MuPagerMac::clear() {
  if (tabView_) {
    updating_ = true;
    while ([tabView_ numberOfTabViewItems] > 0)
      [tabView_ removeTabViewItem:[tabView_ tabViewItemAtIndex:0]];
    updating_ = false;
  } else if (box_) {
    [box_ setContentView:empty_];
  }
  MuPager::clear();
}

void MuPagerMac::pageTitleChanged(int index) {
  if (tabView_) ui::setControlText([tabView_ tabViewItemAtIndex:index], getPageTitle(index));
}

void MuPagerMac::showCurrentPage() {
  if (getChildCount() == 0) return;
  if (tabView_) {
    // A page chosen by the program is no choice of the user's.
    updating_ = true;
    [tabView_ selectTabViewItemAtIndex:getCurrent()];
    updating_ = false;
  } else {
    [box_ setContentView:MuCommonMac::viewOf(getChild(getCurrent()), true)];
  }
}

void MuPagerMac::tabSelected(int index) {
  if (!updating_ && index >= 0 && index < getChildCount()) setPage(index);
}

}  // namespace mui
