/*
 * Passes sizing, style, focus, lock and overflow requests through a tree of elements, and finds
 * elements by dotted path. Changes climb from child to root by childChanged, while the other
 * requests go down to the children. The single-child container at the end owns its element and
 * deletes it on replacement, removal or destruction.
 */
#include "mui/MuContainer.h"

#include <cstring>

#include "plat/Assert.h"

namespace mui {

MuContainer::MuContainer(MuContainer* parent, const char* name)
    : MuElement(parent, name, nullptr) {}

// Lays out this container before its parent, and so on up to the root.
void MuContainer::childChanged() {
  layout();
  if (MuContainer* parent = getParent()) parent->childChanged();
}

rfb::Point MuContainer::getChildOffset() { return rfb::Point(); }

void MuContainer::layout() {}

void MuContainer::clear() {}

// Hidden children do not count, so a locked but hidden element leaves the container unlocked.
bool MuContainer::isLocked() {
  if (MuElement::isLocked()) return true;
  int n = getChildCount();
  for (int i = 0; i < n; i++) {
    MuElement* child = getChild(i);
    if (child->isShown() && child->isLocked()) return true;
  }
  return false;
}

MuElement* MuContainer::findFocused() {
  int n = getChildCount();
  for (int i = 0; i < n; i++)
    if (MuElement* focused = getChild(i)->findFocused()) return focused;
  return nullptr;
}

void MuContainer::setSize(const rfb::Point& size) {
  // The size is stored first, so that layout works with the new one.
  MuElement::setSize(size);
  layout();
}

void MuContainer::styleChanged() {
  int n = getChildCount();
  for (int i = 0; i < n; i++) getChild(i)->styleChanged();
  MuElement::styleChanged();
}

const char* MuContainer::typeName() { return "container"; }

// For "buttons.ok", first becomes "buttons" and rest points at "ok", which the matching child
// looks up in turn. At the last name rest is null, and a container given null returns itself.
MuElement* MuContainer::find(const char* path) {
  if (!path) return this;
  plat::String first(path);
  const char* rest = nullptr;
  if (char* dot = strchr(first.buf, '.')) {
    *dot = '\0';
    rest = path + (dot - first.buf) + 1;
  }
  int n = getChildCount();
  for (int i = 0; i < n; i++) {
    MuElement* child = getChild(i);
    const char* name = child->getName();
    MuElement* found = nullptr;
    // An unnamed child takes up no step of the path, so it gets the path whole.
    if (!name)
      found = child->find(path);
    else if (strcmp(name, first.c_str()) == 0)
      found = child->find(rest);
    if (found) return found;
  }
  return nullptr;
}

void MuContainer::relayout() { layout(); }

void MuContainer::checkOverflow(OverflowReporter* reporter) {
  int n = getChildCount();
  for (int i = 0; i < n; i++) {
    MuElement* child = getChild(i);
    if (child->isShown()) child->checkOverflow(reporter);
  }
}

void MuContainer::remove(MuElement* child) {
  MuElement* element = child;
  PLAT_ASSERT(element);
  removeChild(element);
}

MuContainerSingle::MuContainerSingle(MuContainer* parent, const char* name)
    : MuContainer(parent, name) {}

// In a destructor this calls the class's own clear, even if a subclass overrides it.
MuContainerSingle::~MuContainerSingle() { clear(); }

MuElement* MuContainerSingle::getChild(int index) {
  // With a single child, 0 and -1 both name it.
  return child_ && (index == 0 || index == -1) ? child_.get() : nullptr;
}

int MuContainerSingle::getChildCount() { return child_ ? 1 : 0; }

void MuContainerSingle::addChild(MuElement* element) {
  // The old child is deleted on return, when the new one is already in place. element must not be
  // the present child.
  std::unique_ptr<MuElement> previous(child_.release());
  child_.reset(element);
}

void MuContainerSingle::removeChild(MuElement* element) {
  std::unique_ptr<MuElement>& child = child_;
  // Only the present child may be passed, and it is deleted.
  PLAT_ASSERT(element == child.get());
  clear();
}

void MuContainerSingle::clear() {
  // Detached before deletion, so the child's destructor never finds itself here.
  std::unique_ptr<MuElement> old(child_.release());
}

}  // namespace mui
