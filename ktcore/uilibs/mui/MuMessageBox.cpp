/*
 * Shows a text with an optional icon and a row of buttons, and turns the user's answer into a
 * bool. The constructor builds everything from the dialog inwards and registers as its observer
 * last. run() clears result_, shows the dialog and returns whatever result_ holds when setShown()
 * comes back. In between, a button press arrives in clicked(), which records the answer and hides
 * the dialog, and a close arrives in dialogClosed(), which derives the answer from the buttons
 * present.
 */
#include "mui/MuMessageBox.h"

#include "mui/MuButton.h"
#include "mui/MuButtonBar.h"
#include "mui/MuFrame.h"
#include "mui/MuImage.h"
#include "mui/MuLayout.h"
#include "mui/MuText.h"
#include "mui/Mui.h"
#include "os/AppInfo.h"
#include "plat/Assert.h"
#include "plat/DString.h"
#include "plat/LinkCbOpenUrl.h"

namespace mui {

namespace {

// In eighths of a millimetre.
const int kWidth = 960;
// Taken off the width of a box without an icon, which leaves 810 of the 960.
const int kIconColumn = 150;
const int kFrameMargin = 16;
const int kIconGap = 32;
const int kIconSize = 64;

// The base flags of every box, with or without a parent; dialogFlags adds to them.
const unsigned kWithParent = MuDialog::FixedSize | MuDialog::NoHide | MuDialog::FitHeight;

}  // namespace

// An application name "App" and caption "Error" give "App - Error"; without a name the caption
// stands alone, with no dash. The caller takes over the buffer.
char* MuMessageBox::makeTitle(const char* caption) {
  const char* name = os::AppInfo::getDisplayNameStripped(true);
  plat::DString title;
  title.append(name ? name : "");
  if (caption) {
    if (name && *name) title.append(" - ");
    title.append(caption);
  }
  return title.takeBuf();
}

// A modal box is AppModal even when it has a parent; the parent matters only for a box that is not
// modal.
unsigned MuMessageBox::dialogFlags(bool hasParent, unsigned flags, bool modal) {
  unsigned result = kWithParent;
  if (modal)
    result |= MuDialog::AppModal;
  else if (hasParent)
    result |= MuDialog::WindowModal;
  // Yes and No are the only ways out: no close button.
  if (flags & 14) result |= MuDialog::DisableClose;
  return result;
}

const char* MuMessageBox::iconNameFor(unsigned flags) {
  switch (flags & IconMask) {
    case IconError:
      return "statusError";
    case IconQuestion:
      return "statusQuestion";
    case IconWarning:
      return "statusWarning";
    default:
      return "statusInfo";
  }
}

MuMessageBox::MuMessageBox(const char* text, unsigned flags, MuDialog* parent, const char* caption,
                           bool modal, NativeWindow nativeParent)
    : main_(nullptr),
      frame_(nullptr),
      split_(nullptr),
      info_(nullptr),
      msg_(nullptr),
      result_(false) {
  unsigned code = flags & ButtonsMask;
  // Any other code would leave a box without buttons, and a modal one without a way out.
  PLAT_ASSERT(code == Ok || code == OkCancel || code == YesNo);
  plat::String title;
  title.adopt(makeTitle(caption));
  rfb::Point size(Mui::toPixels(kWidth), 0);
  dialog_.reset(MuDialog::create("messagebox", title.c_str(), &size,
                                 dialogFlags(parent || nativeParent, flags, modal), parent,
                                 nativeParent));
  main_ = MuLayout::create(dialog_.get(), "main", MuLayout::Vertical);
  frame_ = MuFrame::create(main_, "frame", nullptr, MuFrame::Plain);
  int margin = Mui::toPixels(kFrameMargin);
  frame_->setMargins(rfb::Point(margin, margin));
  if (flags & IconMask) {
    split_ = MuLayout::create(frame_, "split", MuLayout::Horizontal);
    split_->setSpacing(Mui::toPixels(kIconGap));
    int side = Mui::toPixels(kIconSize);
    MuImage* icon = MuImage::create(split_, "icon", iconNameFor(flags), rfb::Point(side, side));
    split_->setChildLayout(icon, MuLayout::Natural | MuLayout::Start, 0);
    info_ = MuLayout::create(split_, "info", MuLayout::Vertical);
    // As the only Stretch child, the text column gets all the width the icon and the gap leave. It
    // is centred vertically, while the icon stays at the top.
    split_->setChildLayout(info_, MuLayout::Stretch | MuLayout::Centre, 1);
  } else {
    info_ = MuLayout::create(frame_, "info", MuLayout::Vertical);
    dialog_->setSize(rfb::Point(Mui::toPixels(kWidth) - Mui::toPixels(kIconColumn), 0));
  }
  msg_ = MuText::create(info_, "msg", text, &plat::LinkCbOpenUrl::instance(), true);

  unsigned buttons, affirmative, negative;
  if (code == YesNo) {
    buttons = MuButtonBar::Yes | MuButtonBar::No;
    affirmative = MuButtonBar::Yes;
    negative = MuButtonBar::No;
  } else if (code == OkCancel) {
    buttons = MuButtonBar::Ok | MuButtonBar::Cancel;
    affirmative = MuButtonBar::Ok;
    negative = MuButtonBar::Cancel;
  } else {
    buttons = affirmative = negative = MuButtonBar::Ok;
  }
  bar_.reset(new MuButtonBar(main_, buttons, false));
  // In a box with Ok alone both choices are the same button, so NegativeDefault makes no
  // difference there.
  MuButton* preferred = bar_->getButton(flags & NegativeDefault ? negative : affirmative, nullptr);
  dialog_->setButton(MuDialog::Return, preferred);
  if (preferred) preferred->setFocus();
  dialog_->addObserver(this, true);
}

MuMessageBox::~MuMessageBox() {
  // Order matters: first no more events reach this object, then the bar goes while the layout it
  // was built on still exists, and the dialog goes last.
  dialog_->addObserver(this, false);
  bar_.reset();
  dialog_.reset();
}

bool MuMessageBox::run(bool show) {
  if (split_) split_->relayout();
  // Must come before the dialog is shown, or an answer from an earlier run could be returned.
  result_ = false;
  dialog_->setShown(show);
  return result_;
}

void MuMessageBox::setText(const char* markup) { msg_->setText(markup); }

void MuMessageBox::setHeadingAndText(const char* heading, const char* text) {
  plat::DString markup;
  plat::Markup::addBold(markup, heading, nullptr, plat::Markup::Style::kNormalSize);
  markup.append("<br/><br/>");
  plat::Markup::addText(markup, text);
  msg_->setText(markup.buf ? markup.buf : "");
}

void MuMessageBox::setLinkCallback(plat::Markup::LinkCallback* callback) {
  msg_->setLinkCallback(callback);
}

// Without the bar, clicked() and dialogClosed() both leave result_ alone.
void MuMessageBox::clearButtonBar() { bar_.reset(); }

void MuMessageBox::clicked(MuElement* source) {
  unsigned id = bar_ ? bar_->buttonId(source) : 0;
  if (!id) return;
  // Recorded before the dialog is hidden, so the answer is in place by the time run() reads it.
  result_ = id == MuButtonBar::Ok || id == MuButtonBar::Yes;
  dialog_->setShown(false);
}

// Closing counts as Cancel where there is one, and as Ok in a box with Ok alone. Cancel has to be
// tested first, because an OkCancel box has both buttons and would otherwise answer true. With Yes
// and No, result_ stays as it was.
void MuMessageBox::dialogClosed(MuDialog*) {
  if (!bar_) return;
  if (bar_->getButton(MuButtonBar::Cancel, nullptr))
    result_ = false;
  else if (bar_->getButton(MuButtonBar::Ok, nullptr))
    result_ = true;
}

}  // namespace mui
