/*
 * Keeps the state of the toolkit's controls in plain members, so tests can drive and inspect them
 * without a display. Each constructor attaches a FakePeer, after which program calls such as
 * select change the members silently, while the user... methods change the same members and then
 * send ValueChanged. Code under test gets these objects through the global factory pointers, which
 * a FakeWidgetHooks object redirects while it lives and puts back when destroyed. Controls created
 * before the hooks are set, or after they are gone, come from whatever factories were there
 * before.
 */
#include "testing/mui/FakeWidgets.h"

#include "testing/mui/FakePlatform.h"
#include "rfb/PixelBuffer.h"

namespace mui {
namespace fake {

FakeList::FakeList(MuContainer* parent, const char* name, int flags, Callback* callback)
    : MuList(parent, name, flags, callback), selected_(-1) {
  setPeer(new FakePeer(this));
}

// A refused row clears the selection instead of keeping the old one, and no ValueChanged is sent.
// Without a callback, each row in range is accepted.
void FakeList::select(int row) {
  bool ok =
      row >= 0 && row < getRowCount() && (!getCallback() || getCallback()->canSelectRow(this, row));
  selected_ = ok ? row : -1;
}

void FakeList::insertRow(int row) {
  // An out-of-range row means append: with 3 rows, both -1 and 7 become 3. This must be settled
  // before the base call, which changes the row count, and the selection shift below needs the
  // corrected row too.
  if (row < 0 || row > getRowCount()) row = getRowCount();
  MuList::insertRow(row);
  // The selection follows its row: with row 2 selected, inserting at 1 makes it 3. No selection
  // (-1) is below any valid row and stays as it is.
  if (selected_ >= row) selected_++;
}

void FakeList::removeRow(int row) {
  // Runs before the base removal because the range check needs the old row count. With row 3
  // selected, removing row 1 leaves 2 selected, and removing row 3 itself leaves -1.
  if (row >= 0 && row < getRowCount() && selected_ >= row)
    selected_ = selected_ == row ? -1 : selected_ - 1;
  MuList::removeRow(row);
}

void FakeList::clear() {
  MuList::clear();
  selected_ = -1;
}

bool FakeList::setCell(int row, int columnId, const char* text) {
  // A cell that could not be stored is not redrawn, so redrawn() gains an entry only for a
  // successful change.
  if (storeCell(row, columnId, text) == NoCell) return false;
  redrawRow(row);
  return true;
}

// Unlike select, a refused row leaves the current selection alone and sends nothing. The selection
// is set before the notification, so an observer that asks for it gets the new row.
void FakeList::userSelect(int row) {
  if (row < 0 || row >= getRowCount() || (getCallback() && !getCallback()->canSelectRow(this, row)))
    return;
  selected_ = row;
  notifyObservers(this, ValueChanged);
}

MuList* FakeList::factory(MuContainer* parent, const char* name, int flags, Callback* callback) {
  return new FakeList(parent, name, flags, callback);
}

FakeChoice::FakeChoice(MuContainer* parent, const char* name, const char* label, unsigned flags)
    : MuChoice(parent, name, label),
      flags_(flags & Editable ? flags | ComboBox : flags),
      selected_(-1) {
  setPeer(new FakePeer(this));
}

// An unknown id clears both selection and text. The loop needs no early exit, since addItem keeps
// ids distinct and at most one item can match.
void FakeChoice::select(int itemId) {
  selected_ = -1;
  for (size_t i = 0; i < items_.size(); i++)
    if (items_[i].first == itemId) selected_ = int(i);
  text_ = selected_ >= 0 ? items_[selected_].second : std::string();
}

// selected_ is a position in items_, while callers deal in item ids, so it is translated here.
int FakeChoice::getSelected() { return selected_ >= 0 ? items_[selected_].first : -1; }

bool FakeChoice::setText(const char* text) {
  std::string t = text ? text : "";
  // Without ComboBox only an item's exact text is accepted, and a refused text changes nothing.
  // With it, any text is kept, and the first item with that text, if there is one, becomes the
  // selection.
  if (!(flags_ & ComboBox)) {
    for (size_t i = 0; i < items_.size(); i++)
      if (items_[i].second == t) {
        selected_ = int(i);
        text_ = t;
        return true;
      }
    return false;
  }
  text_ = t;
  selected_ = -1;
  for (size_t i = 0; i < items_.size() && selected_ < 0; i++)
    if (items_[i].second == t) selected_ = int(i);
  return true;
}

// Returns the new item's position, or -1 for an id already present, whose item keeps its old text.
int FakeChoice::addItem(int itemId, const char* text) {
  for (const auto& item : items_)
    if (item.first == itemId) return -1;
  items_.push_back(std::make_pair(itemId, std::string(text ? text : "")));
  return int(items_.size()) - 1;
}

void FakeChoice::removeItem(int itemId) {
  for (size_t i = 0; i < items_.size(); i++)
    if (items_[i].first == itemId) {
      // Later items move down one position, so a selection behind the removed item moves with
      // them: removing position 0 turns a selection of 2 into 1.
      items_.erase(items_.begin() + i);
      if (selected_ == int(i))
        selected_ = -1;
      else if (selected_ > int(i))
        selected_--;
      return;
    }
}

void FakeChoice::clear() {
  items_.clear();
  selected_ = -1;
}

plat::DString FakeChoice::describeData() {
  plat::DString d;
  for (const auto& item : items_) d.appendf("%d:%s\n", item.first, item.second.c_str());
  return d;
}

// Takes a position, not an item id. One out of range is ignored without a notification.
void FakeChoice::userPick(int position) {
  if (position < 0 || position >= int(items_.size())) return;
  selected_ = position;
  text_ = items_[position].second;
  notifyObservers(this, ValueChanged);
}

MuChoice* FakeChoice::factory(MuContainer* parent, const char* name, const char* label,
                              unsigned flags) {
  return new FakeChoice(parent, name, label, flags);
}

FakeCheck::FakeCheck(MuContainer* parent, const char* name, const char* label, int style,
                     MuCheck* groupWith, const char* imageName)
    : MuCheck(parent, name, label, style, groupWith, imageName), state_(0) {
  setPeer(new FakePeer(this));
}

void FakeCheck::setValue(bool on) { state_ = on ? 1 : 0; }

void FakeCheck::userClick() {
  // A mixed box (-1) turns on, as an off one does, and an on box turns off. A radio button that is
  // already on stays on, yet ValueChanged is still sent.
  state_ = getStyle() == Radio ? 1 : (state_ == 1 ? 0 : 1);
  notifyObservers(this, ValueChanged);
}

MuCheck* FakeCheck::factory(MuContainer* parent, const char* name, const char* label, int style,
                            MuCheck* groupWith, const char* imageName) {
  return new FakeCheck(parent, name, label, style, groupWith, imageName);
}

FakeStatic::FakeStatic(MuContainer* parent, const char* name, const char* label, int type)
    : MuStatic(parent, name, label, type) {
  setPeer(new FakePeer(this));
  setLabel(label ? label : "", false, false);
}

MuStatic* FakeStatic::factory(MuContainer* parent, const char* name, const char* label, int type) {
  return new FakeStatic(parent, name, label, type);
}

FakeText::FakeText(MuContainer* parent, const char* name, const char* text,
                   plat::Markup::LinkCallback* linkCallback, bool selectable)
    : MuText(parent, name, linkCallback, selectable) {
  setPeer(new FakePeer(this));
  // The creation text is plain while setText takes markup, so it is escaped first. With a null
  // text nothing is added, and the empty string stands in for a null buffer.
  plat::DString escaped;
  if (text) plat::Markup::addText(escaped, text);
  setText(escaped.buf ? escaped.buf : "");
}

MuText* FakeText::factory(MuContainer* parent, const char* name, const char* text,
                          plat::Markup::LinkCallback* linkCallback, bool selectable) {
  return new FakeText(parent, name, text, linkCallback, selectable);
}

FakeImage::FakeImage(MuContainer* parent, const char* name, const char* imageName,
                     const rfb::Point& size)
    : MuImage(parent, name) {
  setPeer(new FakePeer(this));
  setImage(imageName, size);
}

bool FakeImage::setImage(const char* imageName, const rfb::Point& size) {
  storeImageName(imageName);
  size_ = size;
  // A null name is reported as false, but the name and size above have been replaced by then.
  return imageName != nullptr;
}

void FakeImage::setImageBuffer(const rfb::PixelBuffer* pixels, bool takeOwnership) {
  // Any buffer owned before is deleted here. A buffer that is not handed over is only measured
  // below, and no pointer to it is kept.
  owned_.reset(takeOwnership ? pixels : nullptr);
  storeImageName(nullptr);
  size_ = pixels ? rfb::Point(pixels->width(), pixels->height()) : rfb::Point();
}

MuImage* FakeImage::factory(MuContainer* parent, const char* name, const char* imageName,
                            const rfb::Point& size) {
  return new FakeImage(parent, name, imageName, size);
}

FakeScroll::FakeScroll(MuContainer* parent, const char* name, int style)
    : MuScroll(parent, name, style), horizontal_(false), vertical_(false) {
  setPeer(new FakePeer(this));
}

void FakeScroll::addChild(MuElement* child) {
  MuScroll::addChild(child);
  // Laid out at once, so the child's size and the scroller flags are current without a separate
  // layout call.
  layout();
}

void FakeScroll::layout() {
  MuElement* child = getChild(0);
  if (!child) return;
  rfb::Point avail = getSize();
  // The border takes 1 pixel on each side: a 100 by 50 box leaves 98 by 48 for the child and
  // scrollers.
  if (getStyle() & Border) avail = rfb::Point(avail.x - 2, avail.y - 2);
  rfb::Point size;
  fitChild(avail, size, horizontal_, vertical_);
  child->setSize(size);
}

MuScroll* FakeScroll::factory(MuContainer* parent, const char* name, int style) {
  return new FakeScroll(parent, name, style);
}

FakeWidgetHooks::FakeWidgetHooks()
    : list_(muListFactory),
      choice_(muChoiceFactory),
      check_(muCheckFactory),
      static_(muStaticFactory),
      text_(muTextFactory),
      image_(muImageFactory) {
  muImageFactory = &FakeImage::factory;
  line_ = muLineFactory;
  // Lines have no class of their own here, so an instantiation of the make template serves as
  // their factory.
  muLineFactory = &make<MuLine, const char*, bool, int, int>;
  scroll_ = muScrollFactory;
  muScrollFactory = &FakeScroll::factory;
  muTextFactory = &FakeText::factory;
  muStaticFactory = &FakeStatic::factory;
  muListFactory = &FakeList::factory;
  muChoiceFactory = &FakeChoice::factory;
  muCheckFactory = &FakeCheck::factory;
}

// Puts back what the constructor found. Nested hook objects must therefore be destroyed in reverse
// order of creation, or an older set of factories would end up installed.
FakeWidgetHooks::~FakeWidgetHooks() {
  muListFactory = list_;
  muChoiceFactory = choice_;
  muCheckFactory = check_;
  muStaticFactory = static_;
  muTextFactory = text_;
  muImageFactory = image_;
  muLineFactory = line_;
  muScrollFactory = scroll_;
}

}  // namespace fake
}  // namespace mui
