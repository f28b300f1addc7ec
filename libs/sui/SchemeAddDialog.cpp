#include "sui/SchemeAddDialog.h"

#include <algorithm>

#include "mui/InfoFrame.h"
#include "mui/MuDialog.h"
#include "mui/MuEdit.h"
#include "mui/Mui.h"
#include "plat/DString.h"
#include "plat/Markup.h"

namespace sui {

namespace {
// Width in eighths of a millimetre; the height follows the content.
const int kDialogWidth = 650;
// Control column widths of a labelled control: its natural width, or a share
// of what the label leaves (the weight's negative).
const int kNaturalWidth = 0;
const int kRestOfRow = -1;
const unsigned kDialogFlags =
    mui::MuDialog::FixedSize | mui::MuDialog::WindowModal | mui::MuDialog::FitHeight;
}  // namespace

mui::MuDialog* SchemeAddDialog::createDialog(const char* name, const char* title,
                                             mui::MuDialog* parent, int width) {
  rfb::Point size(mui::Mui::toPixels(width > 0 ? width : kDialogWidth), 0);
  return mui::MuDialog::create(name, title, &size, kDialogFlags, parent, nullptr);
}

void SchemeAddDialog::alignLabels(mui::MuElement* a, mui::MuElement* b) {
  int width = std::max(0, std::max(a->getLabelWidth(), b->getLabelWidth())) +
              mui::metrics[mui::Mui::LabelGap];
  for (mui::MuElement* e : {a, b}) {
    // An empty field's natural width is a character's: a text field takes the
    // rest of the row instead, and grows with the dialog.
    bool field = dynamic_cast<mui::MuEdit*>(e) != nullptr;
    e->setLabelWidth(width, field ? kRestOfRow : kNaturalWidth);
  }
}

void SchemeAddDialog::showError(mui::InfoFrame& info, const char* text) {
  plat::DString markup;
  plat::Markup::addText(markup, text);
  info.setMessage(mui::InfoFrame::Error, markup.c_str(), nullptr);
}

}  // namespace sui
