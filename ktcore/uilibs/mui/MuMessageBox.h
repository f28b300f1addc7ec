// The toolkit's message dialog: a status icon, a text and standard buttons, modal or
// not, over a parent or on its own, answering whether OK or Yes closed it.
#ifndef MUI_MUMESSAGEBOX_H
#define MUI_MUMESSAGEBOX_H

#include <memory>

#include "mui/MuDialog.h"
#include "mui/MuObserver.h"
#include "plat/Markup.h"

namespace mui {

class MuButtonBar;
class MuFrame;
class MuLayout;
class MuText;

class MuMessageBox : private MuObserver {
public:
  // The flag word shared with the shell's alert.
  enum Flags : unsigned {
    ButtonsMask = 0xf,
    Ok = 0,
    OkCancel = 1,
    YesNo = 4,
    IconMask = 0xf0,
    IconError = 0x10,
    IconQuestion = 0x20,
    IconWarning = 0x30,
    IconInfo = 0x40,
    NegativeDefault = 0xf00
  };

  // text is shown literally. The buttons code must be Ok, OkCancel or YesNo.
  MuMessageBox(const char* text, unsigned flags, MuDialog* parent, const char* caption, bool modal,
               NativeWindow nativeParent);
  ~MuMessageBox() override;
  MuMessageBox(const MuMessageBox&) = delete;
  MuMessageBox& operator=(const MuMessageBox&) = delete;

  // A modal box returns once hidden again, with the user's answer; a non-modal one false.
  bool run(bool show);
  void setText(const char* markup);
  void setHeadingAndText(const char* heading, const char* text);
  void setLinkCallback(plat::Markup::LinkCallback* callback);
  void clearButtonBar();

  // The display name without "®", and " - " and the caption when there is one. Array form
  // of delete.
  static char* makeTitle(const char* caption);
  static unsigned dialogFlags(bool hasParent, unsigned flags, bool modal);
  // Never null.
  static const char* iconNameFor(unsigned flags);

  MuDialog* dialog() const { return dialog_.get(); }
  MuButtonBar* buttonBar() const { return bar_.get(); }
  bool result() const { return result_; }

private:
  void clicked(MuElement* source) override;
  void dialogClosed(MuDialog* dialog) override;

  std::unique_ptr<MuDialog> dialog_;
  MuLayout* main_;
  MuFrame* frame_;
  MuLayout* split_;
  MuLayout* info_;
  MuText* msg_;
  std::unique_ptr<MuButtonBar> bar_;
  bool result_;
};

}  // namespace mui

#endif
