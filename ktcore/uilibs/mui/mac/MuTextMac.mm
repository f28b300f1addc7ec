#include "mui/mac/MuTextMac.h"

#import <AppKit/AppKit.h>

#include "mui/mac/MuCommonMac.h"
#include "os/nsUtil.h"
#include "ui/AttrStringMarkup.h"
#include "ui/SysColorsMac.h"
#include "ui/controlText.h"

namespace mui {

MuText* MuTextMac::factory(MuContainer* parent, const char* name, const char* text,
                           plat::Markup::LinkCallback* linkCallback, bool selectable) {
  return new MuTextMac(parent, name, text, linkCallback, selectable);
}

MuTextMac::MuTextMac(MuContainer* parent, const char* name, const char* text,
                     plat::Markup::LinkCallback* linkCallback, bool selectable)
    : MuText(parent, name, linkCallback, selectable),
      textView_(new ui::TextView(this, true, true)) {
  delegate_.reset(new ui::TextViewDelegateCxx(this, textView_->view()));
  // Links keep exactly the look the markup gives them.
  [textView_->view() setLinkTextAttributes:[NSDictionary dictionary]];
  plat::DString escaped;
  if (text) plat::Markup::addText(escaped, text);
  setText(escaped.buf ? escaped.buf : "");
  setPeer(new MuCommonMac(this, textView_->view(), rfb::Point(), rfb::Point()));
}

MuTextMac::~MuTextMac() {
  delegate_.reset();
  textView_.reset();
}

void MuTextMac::setText(const char* markup) {
  MuText::setText(markup);
  ui::AttrStringMarkup rendered(markup);
  NSAttributedString* text = rendered.get();
  ui::setControlAttributedText(textView_->view(),
                               text ? text : [[[NSAttributedString alloc] init] autorelease]);
  bool withLink = false;
  NSUInteger length = [text length];
  for (NSUInteger i = 0; text && i < length && !withLink;) {
    NSRange range;
    if ([text attribute:NSLinkAttributeName atIndex:i effectiveRange:&range]) withLink = true;
    i = range.location + range.length;
  }
  [textView_->view() setSelectable:(isSelectable() || withLink) ? YES : NO];
}

int MuTextMac::getPreferredWidth(int height) { return textView_->widthForHeight(height); }

int MuTextMac::getPreferredHeight(int width) { return textView_->heightForWidth(width); }

void MuTextMac::styleChanged() {
  MuText::styleChanged();
  const plat::Markup::Style& style = effectiveStyle();
  bool background = !style.background.isNull();
  if (background)
    [textView_->view() setBackgroundColor:ui::getNamedColor(style.background.c_str(), "#808080")];
  [textView_->view() setDrawsBackground:background ? YES : NO];
}

void MuTextMac::linkActivated(id link) {
  if (getLinkCallback()) getLinkCallback()->linkActivated(os::nsStringToUtf8([link description]));
}

bool MuTextMac::keepSelection(NSTextView*, NSArray*, NSArray*) { return !isSelectable(); }

bool MuTextMac::acceptsFirstResponder(ui::TextView*) { return true; }

bool MuTextMac::canBecomeKeyView(ui::TextView*) { return false; }

bool MuTextMac::keyDown(ui::TextView*, NSEvent*) { return false; }

}  // namespace mui
