// The Cocoa pager: a tab view whose tabs change the page, or a plain box showing the
// current page. Objective-C++ only.
#ifndef MUI_MAC_MUPAGERMAC_H
#define MUI_MAC_MUPAGERMAC_H

#ifdef __OBJC__
#include "mui/MuPager.h"
#include "ui/FlippedViews.h"

@class NSBoxFlipped;
@class PagerTabbedOC;

namespace mui {

class MuPagerMac : public MuPager {
public:
  // The muPagerFactory hook.
  static MuPager* factory(MuContainer* parent, const char* name, int style);

  MuPagerMac(MuContainer* parent, const char* name, int style);
  ~MuPagerMac() override;

  void addChild(MuElement* child) override;
  void removeChild(MuElement* child) override;
  // The tabs or the shown page go with the pages.
  void clear() override;
  void pageTitleChanged(int index) override;
  void showCurrentPage() override;
  // The user selected the tab at index.
  void tabSelected(int index);

  NSTabView* tabView() const;
  NSBox* box() const;

private:
  PagerTabbedOC* tabView_;
  NSBoxFlipped* box_;
  // Holds the box's place while no page is on view: GNUstep's box only ever replaces a
  // content view that is still its subview.
  NSView* empty_;
  // Set while the pager itself changes the tabs, whose selection reports are its own.
  bool updating_;
};

}  // namespace mui

// The tab view, its own delegate; cxx is null once the pager is gone.
@interface PagerTabbedOC : NSTabViewFlipped {
@public
  mui::MuPagerMac* cxx;
}
@end
#endif

#endif
