// Read-only rich text from markup, with paragraphs, styled runs and links that can be
// activated by index.
#ifndef MUI_MUTEXT_H
#define MUI_MUTEXT_H

#include <vector>

#include "mui/MuElement.h"
#include "plat/Markup.h"
#include "plat/String.h"

namespace mui {

class MuText : public MuElement, public plat::Markup::Handler {
public:
  typedef MuText* (*Factory)(MuContainer* parent, const char* name, const char* text,
                             plat::Markup::LinkCallback* linkCallback, bool selectable);

  // text is plain: shown literally.
  static MuText* create(MuContainer* parent, const char* name, const char* text,
                        plat::Markup::LinkCallback* linkCallback, bool selectable);
  static MuText* createRightAligned(MuContainer* parent, const char* name, const char* text);
  static MuText* createBold(MuContainer* parent, const char* name, const char* text);

  MuText(MuContainer* parent, const char* name, plat::Markup::LinkCallback* linkCallback,
         bool selectable);
  ~MuText() override;

  // Replaces the text and its links; markup the parser refuses gives no links.
  virtual void setText(const char* markup);

  void beginParagraph(int align, float padLeft, float padRight) override;
  void text(const plat::Markup::Style& style, const char* text) override;
  void link(const plat::Markup::Style& style, const char* href, const char* text) override;

  const char* typeName() override;
  plat::DString describe() override;
  // "click" with a link's index activates it, disabled or not.
  bool doAction(const char* action, const char* arg) override;

  int getLinkCount() const { return int(links_.size()); }
  const char* getLink(int index) const { return links_[index].c_str(); }
  plat::Markup::LinkCallback* getLinkCallback() const { return linkCallback_; }
  void setLinkCallback(plat::Markup::LinkCallback* callback) { linkCallback_ = callback; }
  bool isSelectable() const { return selectable_; }

private:
  std::vector<plat::String> links_;
  plat::Markup::LinkCallback* linkCallback_;
  bool selectable_;
};

extern MuText::Factory muTextFactory;

}  // namespace mui

#endif
