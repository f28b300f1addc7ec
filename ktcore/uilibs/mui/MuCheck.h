// A check box or radio button with an on, off or mixed value; radio buttons that belong
// together share a group that keeps exactly the last changed one on.
#ifndef MUI_MUCHECK_H
#define MUI_MUCHECK_H

#include <vector>

#include "mui/MuElement.h"

namespace mui {

class MuCheck : public MuElement {
public:
  enum Style { Normal = 0, Radio = 1 };

  // Observes its members; deletes itself when the last one leaves.
  class Group : public MuObserver {
  public:
    void add(MuCheck* check, bool add);
    void valueChanged(MuElement* source) override;
    const std::vector<MuCheck*>& members() const { return members_; }

  private:
    std::vector<MuCheck*> members_;
  };

  typedef MuCheck* (*Factory)(MuContainer* parent, const char* name, const char* label, int style,
                              MuCheck* groupWith, const char* imageName);

  // groupWith: a radio button whose group to join; null starts a new group.
  static MuCheck* create(MuContainer* parent, const char* name, const char* label, int style,
                         MuCheck* groupWith, const char* imageName);

  MuCheck(MuContainer* parent, const char* name, const char* label, int style, MuCheck* groupWith,
          const char* imageName);
  ~MuCheck() override;

  // Ends the mixed state.
  virtual void setValue(bool on) = 0;
  virtual bool getValue() = 0;
  virtual void setIndeterminate() = 0;
  virtual bool isIndeterminate() = 0;
  virtual void setLabel(const char* label);

  const char* typeName() override;
  plat::DString describe() override;
  bool doAction(const char* action, const char* arg) override;

  int getStyle() const { return style_; }
  Group* getGroup() const { return group_; }

private:
  int style_;
  Group* group_;
};

extern MuCheck::Factory muCheckFactory;

}  // namespace mui

#endif
