#include "ui/AttrStringMarkup.h"

#import <AppKit/AppKit.h>

#include <platform/ScopedPool.h>

namespace ui {

namespace {

const char* const kTextColour = "contentText";
const float kSpacingLine = 0.5f;  // of the paragraph's font size

NSTextAlignment alignmentOf(int align) {
  switch (align) {
    case 1:
      return NSCenterTextAlignment;
    case 2:
      return NSRightTextAlignment;
    case 3:
      return NSJustifiedTextAlignment;
    default:
      return NSLeftTextAlignment;
  }
}

void appendTo(AttrString& target, NSAttributedString* part) {
  if (!target.get()) target.reset([[NSMutableAttributedString alloc] init]);
  [target.get() appendAttributedString:part];
}

}  // namespace

AttrStringMarkup::AttrStringMarkup(const char* markup) : padLeft_(0), padRight_(0), align_(0) {
  reset([[NSMutableAttributedString alloc] init]);
  if (markup) {
    ScopedPool pool;
    plat::Markup::parser().parse(markup, this);
  }
}

AttrStringMarkup::~AttrStringMarkup() {}

void AttrStringMarkup::beginParagraph(int align, float padLeft, float padRight) {
  align_ = align;
  padLeft_ = padLeft;
  padRight_ = padRight;
  paragraph_.reset([[NSMutableAttributedString alloc] init]);
}

void AttrStringMarkup::append(AttrString& run) { appendTo(paragraph_, run.get()); }

void AttrStringMarkup::text(const plat::Markup::Style& style, const char* text) {
  style_ = style;
  AttrString run(text, style, kTextColour);
  if (run.get()) append(run);
}

void AttrStringMarkup::link(const plat::Markup::Style& style, const char* href, const char* text) {
  style_ = style;
  AttrString run(text, style, kTextColour);
  run.setLink(href, text, style.color.c_str());
  if (run.get()) append(run);
}

void AttrStringMarkup::endParagraph(bool isLast) {
  ScopedPool pool;
  const int px = styleFontPixels((int)cachedSystemFontSize(), style_.size);
  if (!paragraph_.get()) paragraph_.reset([[NSMutableAttributedString alloc] init]);

  NSMutableParagraphStyle* style = paragraph_.mutableParagraphStyle();
  [style setFirstLineHeadIndent:padLeft_ * px];
  [style setHeadIndent:padLeft_ * px];
  [style setAlignment:alignmentOf(align_)];
  // A negative tail indent is measured from the trailing margin.
  [style setTailIndent:padRight_ ? -padRight_ * px : 0];
  paragraph_.setAttribute(NSParagraphStyleAttributeName, style);

  if (!isLast) {
    AttrString lineBreak("\n", style_, kTextColour);
    append(lineBreak);
    AttrString spacing("\n", true, px * kSpacingLine);
    append(spacing);
  }
  appendTo(*this, paragraph_.get());
  paragraph_.reset(nullptr);
}

}  // namespace ui
