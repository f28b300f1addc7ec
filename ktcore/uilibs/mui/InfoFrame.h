// A ready-made message panel for dialogs: a status icon beside a marked-up message and an
// optional link, on the help background. A plain object that builds and drives elements.
#ifndef MUI_INFOFRAME_H
#define MUI_INFOFRAME_H

#include "plat/Markup.h"
#include "plat/String.h"

namespace mui {

class MuContainer;
class MuFrame;
class MuImage;
class MuLayout;
class MuSpacer;
class MuText;

class InfoFrame {
public:
  enum Level { Success = 1, Warning = 2, Error = 3, Locked = 4, Default = 5, Preference = 6 };

  // Starts hidden. The link's activation reaches linkCallback as "app://infoframe//<name>".
  InfoFrame(MuContainer* parent, const char* name, plat::Markup::LinkCallback* linkCallback,
            int frameType);
  // Removes the frame from the parent, which must still exist.
  ~InfoFrame();
  InfoFrame(const InfoFrame&) = delete;
  InfoFrame& operator=(const InfoFrame&) = delete;

  // text is markup; null hides the frame. linkText is plain; null means no link.
  void setMessage(int level, const char* text, const char* linkText);
  void setShown(bool shown);

  // The icon's image name for a level.
  static const char* iconName(int level);

  MuFrame* frame() const { return frame_; }
  MuText* text() const { return text_; }
  MuText* link() const { return link_; }
  MuImage* icon() const { return icon_; }

private:
  // Whether the message is the one shown (or none, hidden) already.
  bool shows(int level, const char* text, const char* linkText) const;

  plat::Markup::LinkCallback* linkCallback_;
  MuContainer* parent_;
  MuFrame* frame_;
  MuLayout* split_;
  MuImage* icon_;
  MuLayout* textLayout_;
  MuText* text_;
  MuSpacer* linkGap_;
  MuText* link_;
  // The last message set, once there is one.
  bool messageSet_;
  int shownLevel_;
  plat::String shownText_;
  plat::String shownLink_;
};

}  // namespace mui

#endif
