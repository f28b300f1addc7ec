/*
 * Manages the root of an element tree as a list of panels: layout stacks the shown top and bottom
 * panels at their preferred heights and gives the space between, less the margin, to the content
 * panels. While a tree is being built its layouts can be put off; layoutPutOff then only notes
 * that a pass is owed, and settleLayout runs it once a size or position is asked for. Dialog keys
 * go to the key callback first, then to the Return or Escape button, whose observers receive
 * Clicked.
 */
#include "mui/MuDialog.h"

#include <algorithm>
#include <cstring>

#include "mui/MuFactory.h"
#include "plat/Assert.h"
#include "plat/ScopedFlag.h"
#include "rfb/keysym.h"

namespace mui {

// create calls through this pointer, so the platform has to set it before the first dialog is
// made.
MuDialog::Factory muDialogFactory = nullptr;

namespace {

// X11 keysym values, compared only after canonicalKeysym has been applied.
const unsigned kReturnKeysym = 0xff0d;
const unsigned kEscapeKeysym = 0xff1b;

// Dialogs now putting their layouts off: while none does, a query costs no walk up the tree.
int deferringDialogs = 0;

// Gives null when the topmost element is not a dialog, so callers test the result.
MuDialog* rootDialog(MuElement* element) {
  while (MuContainer* parent = element->getParent()) element = parent;
  return dynamic_cast<MuDialog*>(element);
}

bool typeIs(MuElement* element, const char* type) { return strcmp(element->typeName(), type) == 0; }

class ExceptButtons : public MuDialog::MoveCallback {
public:
  bool mayMove(MuDialog*, MuElement* element, const rfb::Point&) override {
    // The type name has to match exactly; a null element allows the move.
    return !element || !typeIs(element, "button");
  }
};

class ExceptControls : public MuDialog::MoveCallback {
public:
  bool mayMove(MuDialog*, MuElement* element, const rfb::Point&) override {
    return !element ||
           !(typeIs(element, "button") || typeIs(element, "list") || typeIs(element, "check"));
  }
};

// The button and every container between it and the dialog are shown: a button the
// user cannot see is not clicked by a key.
bool visibleInDialog(MuElement* button) {
  // The loop ends at the element without a parent, so the dialog's own shown state is not asked.
  for (MuElement* e = button; e->getParent(); e = e->getParent())
    if (!e->isShown()) return false;
  return true;
}

}  // namespace

MuDialog::MoveCallback* MuDialog::MoveCallback::exceptButtons() {
  // Built on the first call and shared by all dialogs, so callers must not delete it.
  static ExceptButtons callback;
  return &callback;
}

MuDialog::MoveCallback* MuDialog::MoveCallback::exceptControls() {
  static ExceptControls callback;
  return &callback;
}

MuDialog* MuDialog::create(const char* name, const char* title, const rfb::Point* size,
                           unsigned flags, MuDialog* parentDialog, NativeWindow nativeParent) {
  checkHook(muDialogFactory != nullptr, "muDialogFactory", __FILE__, __LINE__);
  return muDialogFactory(name, title, size, flags, parentDialog, nativeParent);
}

// Only the height of size is kept, for fitHeight, and it is 0 without a size. A parent dialog's
// native window takes precedence over nativeParent.
MuDialog::MuDialog(const char* name, const char*, const rfb::Point* size, unsigned flags,
                   MuDialog* parentDialog, NativeWindow nativeParent)
    : MuContainer(nullptr, name),
      flags_(flags),
      givenHeight_(size ? size->y : 0),
      margin_(metrics[Mui::DialogMargin]),
      nativeParent_(parentDialog ? parentDialog->getNativeWindow() : nativeParent),
      positionSet_(false),
      default_(nullptr),
      cancel_(nullptr),
      keyCallback_(nullptr),
      backgroundClick_(nullptr),
      moveCallback_(nullptr),
      closeCallback_(nullptr),
      keyObserver_(nullptr),
      registration_(this),
      deferring_(false),
      layoutOwed_(false),
      settling_(false) {
  // The root of every style lookup.
  style();
}

MuDialog::~MuDialog() {
  // Takes this dialog out of the shared count; otherwise later queries on other trees would keep
  // walking up to their roots.
  endLayoutDeferral();
  // Without this the children would go with panels_, which is declared first and so destroyed
  // last, after the dialog's other members.
  clear();
}

void MuDialog::deferLayout() {
  // Repeated calls count the dialog once, which keeps the single decrement in endLayoutDeferral
  // balanced.
  if (deferring_) return;
  deferring_ = true;
  deferringDialogs++;
}

void MuDialog::endLayoutDeferral() {
  if (!deferring_) return;
  deferring_ = false;
  // The owed pass is dropped, not run: whoever ends the deferral must ask for a layout afterwards.
  layoutOwed_ = false;
  deferringDialogs--;
}

bool MuDialog::layoutPutOff(MuElement* element) {
  if (deferringDialogs == 0) return false;
  MuDialog* dialog = rootDialog(element);
  // While settling_ is set the layout must really run; putting it off again would leave the query
  // that asked for it with old sizes.
  if (!dialog || !dialog->deferring_ || dialog->settling_) return false;
  dialog->layoutOwed_ = true;
  return true;
}

void MuDialog::settleLayout(MuElement* element) {
  if (deferringDialogs == 0) return;
  MuDialog* dialog = rootDialog(element);
  if (!dialog || !dialog->layoutOwed_ || dialog->settling_) return;
  // layout calls getSize, which comes back to settleLayout; the flag and the cleared debt end that
  // recursion. deferring_ stays set, so a later change is owed again.
  plat::ScopedFlag settling(dialog->settling_);
  dialog->layoutOwed_ = false;
  dialog->layout();
}

void MuDialog::setMinSize(const rfb::Point&) {}

NativeWindow MuDialog::getNativeWindow() { return nullptr; }

void MuDialog::setNativeParent(NativeWindow parent) { nativeParent_ = parent; }

// The dialog keeps a plain pointer: clear it with null before the button is deleted, or the next
// dialog key would use it. Other values of which are ignored.
void MuDialog::setButton(int which, MuElement* button) {
  if (which == Return)
    default_ = button;
  else if (which == Escape)
    cancel_ = button;
}

rfb::Point MuDialog::getOuterSize() { return getSize(); }

ui::MenuBar* MuDialog::getMenuBar(ui::Menu::ActionCallback*) { return nullptr; }

void MuDialog::copyToClipboard(const char*) {}

void MuDialog::focusChanged(MuElement*) {}

MuElement* MuDialog::getChild(int index) {
  // With three panels, index -1 becomes 2, the last panel, while 3 and -4 give null.
  int i = childIndex(index, int(panels_.size()));
  return i < 0 ? nullptr : panels_[i].element.get();
}

int MuDialog::getChildCount() { return int(panels_.size()); }

void MuDialog::addChild(MuElement* child) {
  MuElement* element = child;
  PLAT_ASSERT(element);
  panels_.push_back(Panel{std::unique_ptr<MuElement>(element), Content});
}

void MuDialog::removeChild(MuElement* child) {
  std::vector<Panel>& panels = panels_;
  auto i = std::find_if(panels.begin(), panels.end(),
                        [child](const Panel& p) { return p.element.get() == child; });
  PLAT_ASSERT(i != panels.end());
  // Ownership leaves the entry before the erase, so the child is destroyed at the end of the
  // function, when the dialog no longer lists it.
  std::unique_ptr<MuElement> element(i->element.release());
  panels.erase(i);
}

void MuDialog::layout() {
  if (layoutPutOff(this)) return;
  rfb::Point size = getSize();
  int w = size.x, h = size.y;
  // Without an area nothing is placed and DialogLaidOut is not sent.
  if (w == 0 || h == 0) return;
  // For a 400 by 300 dialog with a top panel of 30 and bottom panels of 40 and 20, the bottom ones
  // land at y 260 and 240, the first added lowest, and the content lies between 30 and 240.
  int top = 0, bottom = h;
  for (Panel& p : panels_) {
    MuElement* e = p.element.get();
    if (p.kind == Content || !e->isShown()) continue;
    int ph = e->getPreferredHeight(w);
    if (p.kind == Bottom) {
      bottom -= ph;
      e->setPosition(rfb::Point(0, bottom));
    } else {
      e->setPosition(rfb::Point(0, top));
      top += ph;
    }
    e->setSize(rfb::Point(w, ph));
  }
  // A dialog smaller than its margins (or its top and bottom panels) leaves the
  // content empty, never of negative size.
  int m = margin_;
  // Continuing those numbers with a margin of 10, the content is 380 by 190 at (10, 40).
  rfb::Point content(std::max(0, w - 2 * m), std::max(0, bottom - top - 2 * m));
  // Every shown content panel gets the same rectangle, so several shown at once lie on top of each
  // other.
  for (Panel& p : panels_) {
    MuElement* e = p.element.get();
    if (p.kind != Content || !e->isShown()) continue;
    e->setPosition(rfb::Point(m, top + m));
    e->setSize(content);
  }
  // Sent last, so that observers find all panels in their new places.
  notifyObservers(this, DialogLaidOut);
}

void MuDialog::clear() {
  while (!panels_.empty()) {
    // Each panel leaves the list before its element is destroyed, so code run by the destructor
    // meets only living children.
    std::unique_ptr<MuElement> element(panels_.back().element.release());
    panels_.pop_back();
  }
}

plat::DString MuDialog::describe() {
  plat::DString d = MuContainer::describe();
  d.append("element Dialog\n");
  d.appendf("fixedsize %d\n", (flags_ & FixedSize) ? 1 : 0);
  d.appendf("disableclose %d\n", (flags_ & DisableClose) ? 1 : 0);
  d.appendf("nohide %d\n", (flags_ & NoHide) ? 1 : 0);
  d.appendf("modal %d\n", (flags_ & (WindowModal | AppModal)) ? 1 : 0);
  d.appendf("absfixedsize %d\n", (flags_ & AbsFixedSize) ? 1 : 0);
  return d;
}

const char* MuDialog::typeName() { return "dialog"; }

void MuDialog::relayout() {
  layout();
  fitHeight();
}

void MuDialog::setPosition(const rfb::Point& pos) {
  positionSet_ = true;
  MuContainer::setPosition(pos);
}

// The root need not be a dialog, hence the plain element type; callers that need a dialog cast the
// result.
MuElement* MuDialog::getDialog(MuElement* element) {
  PLAT_ASSERT(element);
  while (element->getParent()) element = element->getParent();
  return element;
}

// Only records the kind; the panel moves at the next layout. The panel must already be a child.
void MuDialog::setPanelKind(MuElement* panel, int kind) {
  std::vector<Panel>& panels = panels_;
  auto i = std::find_if(panels.begin(), panels.end(),
                        [panel](const Panel& p) { return p.element.get() == panel; });
  PLAT_ASSERT(i != panels.end());
  i->kind = kind;
}

void MuDialog::fitHeight() {
  // AbsFixedSize wins over the other two flags, and without FixedSize or FitHeight the height is
  // left alone.
  if ((flags_ & AbsFixedSize) || !(flags_ & (FixedSize | FitHeight))) return;
  int w = getSize().x;
  int h = 0;
  for (Panel& p : panels_) {
    MuElement* e = p.element.get();
    if (!e->isShown()) continue;
    // The reverse of the sums in layout. With FitHeight, margin 10, a top panel of 30 and content
    // preferring 150, the height is 30 + 150 + 20 = 200. With FixedSize alone and a given height
    // of 300 it is 330, the margins being part of the 300.
    if (p.kind != Content)
      h += e->getPreferredHeight(w);
    else if (flags_ & FitHeight)
      h += e->getPreferredHeight(w - 2 * margin_) + 2 * margin_;
    else
      h += givenHeight_;
  }
  setSize(rfb::Point(w, h));
}

bool MuDialog::close() {
  if (closeCallback_ && !closeCallback_->mayClose(this)) return false;
  setShown(false);
  // The dialog is hidden, not deleted, but an observer may delete it here, so no member is touched
  // afterwards.
  notifyObservers(this, DialogClosed);
  return true;
}

bool MuDialog::handleKey(unsigned keysym) {
  int which;
  if (!dialogKeyFromKeysym(keysym, which)) return false;
  // True from the callback means the key is used up; false lets the button have it.
  if (keyCallback_ && keyCallback_->dialogKey(which, this)) return true;
  return activateDialogKey(which);
}

// which is written only when the result is true.
bool MuDialog::dialogKeyFromKeysym(unsigned keysym, int& which) {
  keysym = rfb::canonicalKeysym(keysym);
  if (keysym == kReturnKeysym) {
    which = Return;
    return true;
  }
  if (keysym == kEscapeKeysym) {
    which = Escape;
    return true;
  }
  return false;
}

bool MuDialog::activateDialogKey(int which) {
  MuElement* button = which == Return ? default_ : cancel_;
  // Either state flag, Disabled or Locked, blocks the key, and the false result tells the caller
  // that it was not used.
  if (!button || button->getStateFlags() != 0 || !visibleInDialog(button)) return false;
  button->notifyObservers(button, Clicked);
  return true;
}

}  // namespace mui
