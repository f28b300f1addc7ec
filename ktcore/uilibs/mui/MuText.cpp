/*
 * Keeps markup as the element's label and the targets of its links in a list. setText() stores the
 * markup and runs the shared parser over it, which calls back into this object; at this level only
 * link() records anything, so indices follow the order of the calls, from 0. describe() prints
 * those indices, and doAction() takes one to reach the link callback.
 */
#include "mui/MuText.h"

#include <cstdlib>
#include <cstring>

#include "mui/MuFactory.h"

namespace mui {

namespace {

const int kAlignRight = 2;

}  // namespace

MuText::Factory muTextFactory = nullptr;

MuText* MuText::create(MuContainer* parent, const char* name, const char* text,
                       plat::Markup::LinkCallback* linkCallback, bool selectable) {
  return createChild(muTextFactory, "muTextFactory", parent, name, text, linkCallback, selectable);
}

MuText* MuText::createRightAligned(MuContainer* parent, const char* name, const char* text) {
  // Created without text, because create() takes plain text that is shown literally; the markup
  // built below has to go through setText().
  MuText* t = create(parent, name, nullptr, nullptr, true);
  plat::DString markup;
  plat::Markup::addDivStart(markup, kAlignRight, nullptr);
  plat::Markup::addText(markup, text);
  markup.append("</div>");
  // The buffer can be null, and an empty string still goes through the parser where null would
  // not.
  t->setText(markup.buf ? markup.buf : "");
  return t;
}

MuText* MuText::createBold(MuContainer* parent, const char* name, const char* text) {
  MuText* t = create(parent, name, nullptr, nullptr, true);
  plat::DString markup;
  plat::Markup::addBold(markup, text, nullptr, plat::Markup::Style::kNormalSize);
  t->setText(markup.buf ? markup.buf : "");
  return t;
}

MuText::MuText(MuContainer* parent, const char* name, plat::Markup::LinkCallback* linkCallback,
               bool selectable)
    : MuElement(parent, name, nullptr), linkCallback_(linkCallback), selectable_(selectable) {}

MuText::~MuText() {
  linkCallback_ = nullptr;
  links_.clear();
}

void MuText::setText(const char* markup) {
  const char* old = getLabel();
  if (old ? !(markup && strcmp(old, markup) == 0) : markup != nullptr) storeLabel(markup);
  // Cleared even when the markup is unchanged: the parse reports every link again and would
  // otherwise append duplicates.
  links_.clear();
  if (markup) plat::Markup::parser().parse(markup, this);
}

void MuText::beginParagraph(int, float, float) {}

void MuText::text(const plat::Markup::Style&, const char*) {}

void MuText::link(const plat::Markup::Style&, const char* href, const char*) {
  links_.push_back(plat::String(href));
}

const char* MuText::typeName() { return "text"; }

plat::DString MuText::describe() {
  plat::DString d = MuElement::describe();
  d.append("element Text\n");
  for (size_t i = 0; i < links_.size(); i++) d.appendf("%d %s\n", int(i), links_[i].c_str());
  return d;
}

bool MuText::doAction(const char* action, const char* arg) {
  if (strcmp(action, "click") != 0 || !arg || !linkCallback_) return false;
  int n = atoi(arg);
  // With three links, 0 to 2 are accepted; 3 or -1 returns false and the callback is not called.
  if (n < 0 || n >= getLinkCount()) return false;
  // Copied: the callback may replace the text and its links.
  plat::String target(links_[n]);
  linkCallback_->linkActivated(target.c_str());
  return true;
}

}  // namespace mui
