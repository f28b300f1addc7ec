/*
 * Turns an event code into a call of its handler, each of which does nothing unless overridden;
 * for the dialog events the source is first traced to the root of its tree.
 */
#include "mui/MuObserver.h"

#include "mui/MuDialog.h"

namespace mui {

static MuDialog* rootDialog(MuElement* source) {
  return dynamic_cast<MuDialog*>(MuDialog::getDialog(source));
}

void MuObserver::notify(MuElement* source, int event) {
  switch (event) {
    case ValueChanged:
      valueChanged(source);
      break;
    case Clicked:
      clicked(source);
      break;
    case DialogClosed:
      dialogClosed(rootDialog(source));
      break;
    case DialogLaidOut:
      dialogLaidOut(rootDialog(source));
      break;
    default:
      break;
  }
}

void MuObserver::clicked(MuElement*) {}
void MuObserver::valueChanged(MuElement*) {}
void MuObserver::dialogClosed(MuDialog*) {}
void MuObserver::dialogLaidOut(MuDialog*) {}

}  // namespace mui
