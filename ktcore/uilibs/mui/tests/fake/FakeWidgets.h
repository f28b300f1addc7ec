// Display-free stand-ins of the toolkit's controls, for toolkit and application tests:
// the portable classes with their abstract operations kept in memory. FakeToolkit
// installs their hooks.
#ifndef MUI_TESTS_FAKE_FAKEWIDGETS_H
#define MUI_TESTS_FAKE_FAKEWIDGETS_H

#include <string>
#include <utility>
#include <vector>

#include "mui/MuChoice.h"
#include "mui/MuList.h"

namespace mui {
namespace fake {

class FakeList : public MuList {
public:
  FakeList(MuContainer* parent, const char* name, int flags, Callback* callback);
  // As the Cocoa list: refused rows and rows the callback refuses clear the selection.
  void select(int row) override;
  int getSelected() override { return selected_; }
  void insertRow(int row) override;
  void removeRow(int row) override;
  void clear() override;
  bool setCell(int row, int columnId, const char* text) override;
  void redrawRow(int row) override { redrawn_.push_back(row); }

  // What the user does: selects a row the table accepts, sends ValueChanged.
  void userSelect(int row);
  const std::vector<int>& redrawn() const { return redrawn_; }

  static MuList* factory(MuContainer* parent, const char* name, int flags, Callback* callback);

private:
  int selected_;
  std::vector<int> redrawn_;
};

// Items and text in memory, with the Cocoa choice's rules: distinct ids, and a pop-up
// shows only its items' texts.
class FakeChoice : public MuChoice {
public:
  FakeChoice(MuContainer* parent, const char* name, const char* label, unsigned flags);
  void select(int itemId) override;
  int getSelected() override;
  int getItemCount() override { return int(items_.size()); }
  bool setText(const char* text) override;
  const char* getText() override { return text_.c_str(); }
  int addItem(int itemId, const char* text) override;
  void removeItem(int itemId) override;
  void clear() override;
  plat::DString describeData() override;

  // What the user does: picks the item at a position, sends ValueChanged.
  void userPick(int position);
  unsigned flags() const { return flags_; }

  static MuChoice* factory(MuContainer* parent, const char* name, const char* label,
                           unsigned flags);

private:
  unsigned flags_;
  std::vector<std::pair<int, std::string>> items_;
  int selected_;
  std::string text_;
};

// Sets the hooks of the classes above for its lifetime.
class FakeWidgetHooks {
public:
  FakeWidgetHooks();
  ~FakeWidgetHooks();
  FakeWidgetHooks(const FakeWidgetHooks&) = delete;
  FakeWidgetHooks& operator=(const FakeWidgetHooks&) = delete;

private:
  MuList::Factory list_;
  MuChoice::Factory choice_;
};

}  // namespace fake
}  // namespace mui

#endif
