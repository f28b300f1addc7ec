// What a scheme needs of its add dialog: the dialog element it watches for
// closing, whether OK closed it, and showing it.
#ifndef SUI_SCHEMEADDDIALOG_H
#define SUI_SCHEMEADDDIALOG_H

namespace mui {
class InfoFrame;
class MuDialog;
class MuElement;
}  // namespace mui

namespace sui {

class SchemeAddDialog {
public:
  virtual ~SchemeAddDialog() {}
  virtual mui::MuDialog* getDialog() = 0;
  virtual bool isAccepted() = 0;
  virtual void show() = 0;

  // What both schemes' add dialogs share: a fixed width (in eighths of a
  // millimetre; 0 for the usual one), window-modal on parent (or null), the
  // height fitted to the content.
  static mui::MuDialog* createDialog(const char* name, const char* title, mui::MuDialog* parent,
                                     int width = 0);
  // Both labels as wide as the wider one and the label gap, so the fields line up.
  static void alignLabels(mui::MuElement* a, mui::MuElement* b);
  // Plain text as the information frame's error line.
  static void showError(mui::InfoFrame& info, const char* text);
};

}  // namespace sui

#endif
