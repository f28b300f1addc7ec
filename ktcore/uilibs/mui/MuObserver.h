// Receiver of the events that toolkit elements send up their tree.
#ifndef MUI_MUOBSERVER_H
#define MUI_MUOBSERVER_H

namespace mui {

class MuElement;
class MuDialog;

class MuObserver {
public:
  enum Event {
    ValueChanged = 0,
    Clicked = 1,
    DoubleClicked = 2,
    DialogClosed = 3,
    DialogActivated = 4,
    DialogDeactivated = 5,
    DialogLaidOut = 6,
    ThemeChanged = 7
  };

  // Calls the handler of the event below; events without one are dropped.
  virtual void notify(MuElement* source, int event);
  virtual void clicked(MuElement* source);
  virtual void valueChanged(MuElement* source);
  // dialog is the root of the source's tree, or null when that root is no dialog.
  virtual void dialogClosed(MuDialog* dialog);
  virtual void dialogLaidOut(MuDialog* dialog);
  virtual ~MuObserver() {}
};

}  // namespace mui

#endif
