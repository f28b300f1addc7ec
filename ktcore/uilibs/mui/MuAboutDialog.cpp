/*
 * Nests a horizontal row of image and text in a vertical layout, with the button bar below it, and
 * fills the text from the version information as markup. The constructor builds everything once
 * and registers the object as the dialog's observer. From then on notify does the work: a theme
 * change loads the icon again and a click on the bar hides the dialog, which stays alive for the
 * next showing.
 */
#include "mui/MuAboutDialog.h"

#include "ktutil/VersionInfo.h"
#include "loc/Localize.h"
#include "loc/format.h"
#include "mui/MuButton.h"
#include "mui/MuImage.h"
#include "mui/MuLayout.h"
#include "mui/MuText.h"
#include "mui/Mui.h"
#include "mui/muiTranslations.h"
#include "os/AppInfo.h"
#include "plat/LinkCbOpenUrl.h"
#include "plat/Markup.h"
#include "plat/displayParams.h"

namespace mui {

static TranslationsInit translationsInit;

namespace {

// In eighths of a millimetre; the width per 100 of the text size factor.
const int kWidthPerCent = 950;
// Goes through Mui::toPixels like the width, so 96 stands for 12 mm.
const int kIconSize = 96;
const int kLeft = 0;

}  // namespace

// Static, because it runs in the initializer list before any member exists. The width grows with
// the text size: factor 100 gives 950 units, 120 gives 1140. Multiplying before dividing keeps the
// precision.
MuDialog* MuAboutDialog::makeDialog(MuDialog* parent, NativeWindow nativeParent) {
  loc::FormatArg name(os::AppInfo::getDisplayNameStripped(false));
  plat::DString title;
  loc::format(title, loc::translate("mui_aboutdlg_title_fmt", __FILE__, __LINE__, true), &name);
  int factor = plat::textSizeFactor.getValue();
  rfb::Point size(Mui::toPixels(factor * kWidthPerCent / 100), Mui::toPixels(factor));
  return MuDialog::create("aboutdlg", title.buf ? title.buf : "", &size,
                          MuDialog::FixedSize | MuDialog::NoHide | MuDialog::FitHeight, parent,
                          nativeParent);
}

// The initializers depend on the declaration order, since each element needs the parent made
// before it. The bar's parent is outer_, not the dialog, so the bar becomes a plain row instead of
// a bottom panel.
MuAboutDialog::MuAboutDialog(MuDialog* parent, NativeWindow nativeParent, const char* iconName)
    : dialog_(makeDialog(parent, nativeParent)),
      outer_(MuLayout::create(dialog_.get(), nullptr, MuLayout::Vertical)),
      inner_(MuLayout::create(outer_, nullptr, MuLayout::Horizontal)),
      iconName_(iconName ? iconName : os::AppInfo::getApp(true)),
      image_(MuImage::create(inner_, "img", nullptr, rfb::Point())),
      text_(MuText::create(inner_, "text", nullptr, &plat::LinkCbOpenUrl::instance(), false)),
      bar_(outer_, MuButtonBar::Ok, true) {
  dialog_->addObserver(this, true);
  setIcon();
  ktutil::VersionInfo& info = ktutil::VersionInfo::get();
  plat::DString markup;
  plat::Markup::addDivStart(markup, kLeft, nullptr);
  plat::Markup::addText(markup, info.productLine.buf ? info.productLine.buf : "");
  markup.append("</div>");
  plat::Markup::addStyled(markup, info.aboutMarkup.buf ? info.aboutMarkup.buf : "", nullptr,
                          plat::Markup::Style::kNormalSize);
  text_->setText(markup.buf ? markup.buf : "");
  // Escape answers like OK.
  dialog_->setButton(MuDialog::Escape, bar_.getButton(MuButtonBar::Ok, nullptr));
  inner_->setChildLayout(image_, MuLayout::Natural | MuLayout::Start, 0);
  inner_->setSpacing(metrics[Mui::DialogMargin]);
  inner_->setChildLayout(text_, MuLayout::Stretch, 1);
}

// Runs while dialog_ still exists; the members then go in reverse order, the bar before the dialog
// that holds its buttons.
MuAboutDialog::~MuAboutDialog() { dialog_->addObserver(this, false); }

void MuAboutDialog::setIcon() {
  int side = Mui::toPixels(kIconSize);
  image_->setImage(iconName_.c_str(), rfb::Point(side, side));
}

void MuAboutDialog::notify(MuElement* source, int event) {
  if (event == ThemeChanged) {
    // The dark-background variant is chosen or dropped for the new appearance.
    setIcon();
  } else if (event == Clicked && bar_.buttonId(source)) {
    // buttonId is 0 for a source outside the bar, so other clicks leave the dialog open.
    dialog_->setShown(false);
  }
}

}  // namespace mui
