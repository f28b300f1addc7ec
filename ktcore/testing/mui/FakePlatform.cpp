/*
 * Carries out the display-free platform: a toolkit object swaps the factory hooks for ones that
 * build elements with recording peers, and puts the old hooks back when it goes. Layout code then
 * asks those peers for preferred sizes, which come from numbers the test set, and hands them
 * positions and sizes, which they store and count. A peer answers either with a fixed size or as
 * wrapping text, and a non-zero line height selects the second.
 */
#include "testing/mui/FakePlatform.h"

#include "testing/mui/FakePanesAndRanges.h"
#include "testing/mui/FakeWidgets.h"
#include "mui/MuLine.h"
#include "mui/MuScroll.h"
#include "rfb/PixelBuffer.h"

namespace mui {
namespace fake {

void FakePeer::setPreferredSize(int width, int height) {
  preferredWidth_ = width;
  preferredHeight_ = height;
  // Clearing the line height leaves wrapping mode; otherwise the fixed size would be ignored.
  textWidth_ = lineHeight_ = 0;
}

void FakePeer::setWrappingText(int textWidth, int lineHeight) {
  textWidth_ = textWidth;
  lineHeight_ = lineHeight;
}

void FakePeer::setSize(const rfb::Point& size) {
  size_ = size;
  // Counts repeats of the same size too, so tests can spot needless layout passes.
  sizeCalls_++;
}

void FakePeer::setPosition(const rfb::Point& pos) {
  position_ = pos;
  positionCalls_++;
}

int FakePeer::getPreferredWidth(int height) {
  heightQueries_.push_back(height);
  return lineHeight_ ? textWidth_ : preferredWidth_;
}

int FakePeer::getPreferredHeight(int width) {
  widthQueries_.push_back(width);
  if (!lineHeight_) return preferredHeight_;
  if (width < 1) width = 1;
  return lineHeight_ * ((textWidth_ + width - 1) / width);
}

FakePeer* peerOf(MuElement* element) {
  // The cast also gives null when the element has no peer or one of another class.
  return element ? dynamic_cast<FakePeer*>(element->getPeer()) : nullptr;
}

MuElement* leaf(MuContainer* parent, const char* name, int width, int height, const char* label) {
  Fake<MuElement>* element = new Fake<MuElement>(parent, name, label);
  peerOf(element)->setPreferredSize(width, height);
  parent->addChild(element);
  return element;
}

FakeDialog::FakeDialog(const char* name, const char* title, const rfb::Point* size, unsigned flags,
                       MuDialog* parentDialog, NativeWindow nativeParent)
    : MuDialog(name, title, size, flags, parentDialog, nativeParent), screen_(1920, 1080) {
  FakePeer* peer = new FakePeer(this);
  // A peer starts out visible, but a dialog must stay hidden until it is shown.
  peer->setVisible(false);
  setPeer(peer);
  setTitle(title);
  if (size) peer->setSize(*size);
}

MuDialog* FakeDialog::factory(const char* name, const char* title, const rfb::Point* size,
                              unsigned flags, MuDialog* parentDialog, NativeWindow nativeParent) {
  return new FakeDialog(name, title, size, flags, parentDialog, nativeParent);
}

// Only the first child is placed. A 200 by 100 frame with margins 8 and 4 puts it at (8, 4), sized
// 184 by 92.
void FakeFrame::layout() {
  MuElement* child = getChild(0);
  if (!child) return;
  rfb::Point size = getSize(), m = getMargins();
  child->setPosition(m);
  child->setSize(rfb::Point(size.x - 2 * m.x, size.y - 2 * m.y));
}

// The margins come off the height before the child is asked and go back onto its answer; an empty
// frame wants just its margins.
int FakeFrame::getPreferredWidth(int height) {
  MuElement* child = getChild(0);
  rfb::Point m = getMargins();
  return 2 * m.x + (child ? child->getPreferredWidth(height - 2 * m.y) : 0);
}

int FakeFrame::getPreferredHeight(int width) {
  MuElement* child = getChild(0);
  rfb::Point m = getMargins();
  return 2 * m.y + (child ? child->getPreferredHeight(width - 2 * m.x) : 0);
}

MuFrame* FakeFrame::factory(MuContainer* parent, const char* name, const char*, int type) {
  return new Fake<FakeFrame>(parent, name, type);
}

// The portable metrics, whatever instance an earlier test made.
static const int kPortableBase[Mui::MetricCount] = {16, 8, 16, 16, 48, 136, 32, 40};

// install takes the hook and its replacement as one type, so each fake factory must return the
// hook's base class, which is what makeAs is for.
FakeToolkit::FakeToolkit() {
  Mui::setMetrics(kPortableBase);
  Mui::setInstance(&mui_);
  install(muDialogFactory, &FakeDialog::factory);
  install(muLayoutFactory, &make<MuLayout, const char*, int>);
  install(muSplitterFactory, &makeAs<FakeSplitter, MuSplitter, const char*, int, int, int>);
  install(muPagerFactory, &makeAs<FakePager, MuPager, const char*, int>);
  install(muSliderFactory, &makeAs<FakeSlider, MuSlider, const char*, int>);
  install(muSuperboxFactory,
          &makeAs<FakeSuperbox, MuSuperbox, const char*, const char*, MuSuperbox::Callback*, int>);
  install(muButtonFactory, &FakeButton::factory);
  install(muFrameFactory, &FakeFrame::factory);
  install(muScrollFactory, &make<MuScroll, const char*, int>);
  install(muLineFactory, &make<MuLine, const char*, bool, int, int>);
}

FakeToolkit::~FakeToolkit() {
  // Undone newest first, so a hook installed twice would end with the value it had before the
  // first install.
  for (auto i = restore_.rbegin(); i != restore_.rend(); ++i) (*i)();
}

std::unique_ptr<MuDialog> FakeToolkit::dialog(const char* name, int width, int height,
                                              unsigned flags) {
  rfb::Point size(width, height);
  std::unique_ptr<MuDialog> d(MuDialog::create(name, "Title", &size, flags, nullptr, nullptr));
  d->setShown(true);
  return d;
}

int EventLog::count(int event) const {
  int n = 0;
  for (const Entry& e : entries_)
    if (e.event == event) n++;
  return n;
}

}  // namespace fake
}  // namespace mui
