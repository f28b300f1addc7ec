/*
 * Builds a hidden panel once, a frame holding a row of icon and text column, then changes its
 * contents in place for each message. setMessage compares the new message with the last one and
 * with the frame's visibility; only a difference rewrites text and icon, rebuilds the link and
 * lays out the panel and its parent again. Parent and link callback are held as plain pointers and
 * have to outlive the object.
 */
#include "mui/InfoFrame.h"

#include <cstring>

#include "mui/MuFrame.h"
#include "mui/MuImage.h"
#include "mui/MuLayout.h"
#include "mui/MuSpacer.h"
#include "mui/MuText.h"
#include "plat/LinkCbOpenUrl.h"
#include "plat/displayParams.h"

namespace mui {

namespace {

// Eighths of a millimetre.
const int kMarginUnits = 20;
const int kLinkGapUnits = 6;

// With the ppmm in force now, rounded half away from zero as the metrics are.
int pixels(int units) {
  // At a ppmm of 3, 20 units give 60, and (60 + 4) / 8 is 8 pixels for an exact 7.5; -20 units
  // give -8, since integer division truncates toward zero.
  long long p = (long long)units * plat::ppmm.getValue();
  return int(p >= 0 ? (p + 4) / 8 : (p - 4) / 8);
}

}  // namespace

const char* InfoFrame::iconName(int level) {
  switch (level) {
    case Success:
      return "infoframe_success";
    case Warning:
      return "infoframe_warning";
    case Error:
      return "infoframe_error";
    case Locked:
      return "infoframe_locked";
    case Default:
      return "infoframe_default";
    case Preference:
      return "infoframe_preference";
    // Any other value, 0 included, gets the notify icon, so the result is never null.
    default:
      return "infoframe_notify";
  }
}

InfoFrame::InfoFrame(MuContainer* parent, const char* name,
                     plat::Markup::LinkCallback* linkCallback, int frameType)
    : linkCallback_(linkCallback),
      parent_(parent),
      frame_(nullptr),
      split_(nullptr),
      icon_(nullptr),
      textLayout_(nullptr),
      text_(nullptr),
      linkGap_(nullptr),
      link_(nullptr),
      messageSet_(false),
      shownLevel_(0) {
  int margin = pixels(kMarginUnits);
  frame_ = MuFrame::create(parent, name, nullptr, frameType);
  frame_->setBackground("helpBg");
  frame_->setMargins(rfb::Point(margin, margin));
  split_ = MuLayout::create(frame_, "split", MuLayout::Horizontal);
  split_->setSpacing(margin);
  icon_ = MuImage::create(split_, "icon", iconName(Success), rfb::Point());
  split_->setChildLayout(icon_, MuLayout::Natural | MuLayout::Start, 1);
  textLayout_ = MuLayout::create(split_, "textLayout", MuLayout::Vertical);
  textLayout_->setSpacing(0);
  split_->setChildLayout(textLayout_, MuLayout::Stretch | MuLayout::Start, 1);
  // Links inside the message go to LinkCbOpenUrl; only the separate link below it reaches
  // linkCallback_.
  text_ = MuText::create(textLayout_, "text", nullptr, &plat::LinkCbOpenUrl::instance(), false);
  frame_->setShown(false);
}

InfoFrame::~InfoFrame() { parent_->remove(frame_); }

bool InfoFrame::shows(int level, const char* text, const char* linkText) const {
  // Null and empty differ: an empty text shows the frame, a null one hides it.
  auto same = [](const plat::String& held, const char* given) {
    return held.isNull() ? !given : given && strcmp(held.c_str(), given) == 0;
  };
  // Visibility counts too: after setShown(false) the same message is treated as new and brings the
  // frame back.
  return messageSet_ && frame_->isShown() == (text != nullptr) && level == shownLevel_ &&
         same(shownText_, text) && same(shownLink_, linkText);
}

void InfoFrame::setMessage(int level, const char* text, const char* linkText) {
  // The relayout below redraws the whole parent, which may hold costly views (a long edit
  // field): a message that is already shown, or no message again, changes nothing.
  if (shows(level, text, linkText)) return;
  messageSet_ = true;
  shownLevel_ = level;
  shownText_ = plat::String(text);
  shownLink_ = plat::String(linkText);
  plat::Markup::Style helpText;
  helpText.color = "helpText";
  plat::DString markup;
  plat::Markup::addDivStart(markup, plat::Markup::Paragraph::Left, &helpText);
  plat::Markup::addStyled(markup, text ? text : "", nullptr, plat::Markup::Style::kNormalSize);
  markup.append("</div>");
  text_->setText(markup.buf);

  icon_->setImage(iconName(level), rfb::Point());

  // Gap and link exist together or not at all and are made anew for each changed message, so a
  // pointer taken from link() must not be kept across a change.
  if (link_) {
    textLayout_->remove(link_);
    textLayout_->remove(linkGap_);
    link_ = nullptr;
    linkGap_ = nullptr;
  }
  if (linkText) {
    linkGap_ = MuSpacer::create(textLayout_, 0, 0);
    textLayout_->moveChild(linkGap_, MuLayout::After, text_);
    textLayout_->setChildLayout(linkGap_, MuLayout::Fixed, pixels(kLinkGapUnits));
    link_ = MuText::create(textLayout_, "link", nullptr, linkCallback_, true);
    plat::DString address("app://infoframe//%s", frame_->getName() ? frame_->getName() : "");
    plat::DString linkMarkup;
    plat::Markup::addLink(linkMarkup, linkText, address.buf, nullptr);
    link_->setText(linkMarkup.buf);
    textLayout_->moveChild(link_, MuLayout::After, linkGap_);
  }
  frame_->setShown(text != nullptr);
  split_->relayout();
  parent_->relayout();
}

void InfoFrame::setShown(bool shown) {
  if (frame_->isShown() == shown) return;
  frame_->setShown(shown);
  parent_->relayout();
}

}  // namespace mui
