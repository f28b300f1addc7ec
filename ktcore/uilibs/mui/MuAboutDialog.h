// The toolkit's About window: the application's icon beside the product line and the
// legal texts, and OK, which hides it. Its owner keeps it and shows it.
#ifndef MUI_MUABOUTDIALOG_H
#define MUI_MUABOUTDIALOG_H

#include <memory>

#include "mui/MuButtonBar.h"
#include "mui/MuDialog.h"
#include "mui/MuObserver.h"
#include "plat/String.h"

namespace mui {

class MuImage;
class MuLayout;
class MuText;

class MuAboutDialog : public MuObserver {
public:
  // Without an icon name the application's name names the icon. Nothing is shown.
  MuAboutDialog(MuDialog* parent, NativeWindow nativeParent, const char* iconName);
  ~MuAboutDialog() override;
  MuAboutDialog(const MuAboutDialog&) = delete;
  MuAboutDialog& operator=(const MuAboutDialog&) = delete;

  void notify(MuElement* source, int event) override;

  MuDialog* dialog() const { return dialog_.get(); }
  MuImage* image() const { return image_; }
  MuText* text() const { return text_; }

private:
  static MuDialog* makeDialog(MuDialog* parent, NativeWindow nativeParent);
  void setIcon();

  std::unique_ptr<MuDialog> dialog_;
  MuLayout* outer_;
  MuLayout* inner_;
  plat::String iconName_;
  MuImage* image_;
  MuText* text_;
  MuButtonBar bar_;
};

}  // namespace mui

#endif
