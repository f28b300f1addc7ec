// Elements that own children: the container interface and the single-child container.
#ifndef MUI_MUCONTAINER_H
#define MUI_MUCONTAINER_H

#include <memory>

#include "mui/MuElement.h"

namespace mui {

class MuContainer : public MuElement {
public:
  MuContainer(MuContainer* parent, const char* name);

  // A negative index counts from the end; out of range gives null.
  virtual MuElement* getChild(int index) = 0;
  virtual int getChildCount() = 0;
  // Lays this container out again, then each ancestor.
  virtual void childChanged();
  // Takes ownership of child.
  virtual void addChild(MuElement* child) = 0;
  // Detaches and deletes child.
  virtual void removeChild(MuElement* child) = 0;
  // Where the children's origin lies inside the container.
  virtual rfb::Point getChildOffset();
  virtual void layout();
  // Deletes every child.
  virtual void clear();

  bool isLocked() override;
  MuElement* findFocused() override;
  void setSize(const rfb::Point& size) override;
  void styleChanged() override;
  const char* typeName() override;
  MuElement* find(const char* path) override;
  void relayout() override;
  void checkOverflow(OverflowReporter* reporter) override;

  void remove(MuElement* child);
};

class MuContainerSingle : public MuContainer {
public:
  MuContainerSingle(MuContainer* parent, const char* name);
  ~MuContainerSingle() override;

  MuElement* getChild(int index) override;
  int getChildCount() override;
  // Replaces and deletes the previous child.
  void addChild(MuElement* child) override;
  void removeChild(MuElement* child) override;
  void clear() override;

private:
  std::unique_ptr<MuElement> child_;
};

// Maps a possibly negative index onto 0..count-1; -1 when out of range.
inline int childIndex(int index, int count) {
  if (index < 0) index += count;
  return index >= 0 && index < count ? index : -1;
}

}  // namespace mui

#endif
