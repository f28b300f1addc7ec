// A container of pages of which only the current one is shown, with tabs or without.
#ifndef MUI_MUPAGER_H
#define MUI_MUPAGER_H

#include <memory>
#include <vector>

#include "mui/MuContainer.h"
#include "plat/String.h"

namespace mui {

class MuPager : public MuContainer {
public:
  enum Style { Tabbed = 0, Plain = 1 };

  typedef MuPager* (*Factory)(MuContainer* parent, const char* name, int style);

  static MuPager* create(MuContainer* parent, const char* name, int style);

  MuPager(MuContainer* parent, const char* name, int style);
  ~MuPager() override;

  virtual void pageTitleChanged(int index);
  virtual void showCurrentPage();

  void setSize(const rfb::Point& size) override;
  const char* typeName() override;
  plat::DString describe() override;
  plat::DString describeData() override;
  bool doAction(const char* action, const char* arg) override;
  MuElement* getChild(int index) override;
  int getChildCount() override;
  void addChild(MuElement* child) override;
  void removeChild(MuElement* child) override;
  void layout() override;
  void clear() override;

  void setPageTitle(MuElement* child, const char* title);
  // Out-of-range indices are ignored; no event.
  void selectPage(int index);
  // The user chose the page: value changed.
  void setPage(int index);

  int getCurrent() const { return current_; }
  bool isTabbed() const { return style_ == Tabbed; }
  const char* getPageTitle(int index) const { return pages_[index].title.c_str(); }
  // The page index of child, or -1.
  int indexOf(MuElement* child) const;

protected:
  bool isValid(int index) const { return index >= 0 && index < int(pages_.size()); }

private:
  struct Page {
    std::unique_ptr<MuElement> child;
    plat::String title;
  };

  unsigned style_;
  std::vector<Page> pages_;
  int current_;
};

extern MuPager::Factory muPagerFactory;

}  // namespace mui

#endif
