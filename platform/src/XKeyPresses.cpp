#include "XKeyPresses.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>

#include "platform/XKeyModel.h"
#include "xclient/Clock.h"
#include "xclient/XServerGrab.h"

namespace platform {

using xclient::nowMs;
using xclient::XServerGrab;
typedef XKeyClaims::Binding Binding;

XKeyPresses::XKeyPresses(Display* display, XKeyClaims& claims, XKeyLevels& levels,
                         XKeyReceivers& receivers, const XPendingList& backlog)
    : display_(display),
      claims_(claims),
      levels_(levels),
      receivers_(receivers),
      backlog_(backlog) {}

XKeyPresses::Pressed XKeyPresses::press(KeySym sym, const Key& key, unsigned modifiers,
                                        XErrorTrap& trap) {
  ReceiverPtr receiver = receivers_.focused(trap);
  Press p;
  p.sym = sym;
  p.key = key;
  if (key.binding) p.key.code = key.binding->code;
  p.modifiers = modifiers;
  p.to = receiver ? receiver->window : None;
  p.stranger = receiver && !receiver->readsChanges && !receiver->firstPress;
  // A program that answers pings is waited on by its answers, by every process:
  // only its first key, while it may read the key map, goes in the backlog.
  p.tracked = receiver && (receiver->kind != Kind::Pings || p.stranger);
  const Made made = pressTracked(p);
  if (made.pressed != Pressed::Made) return made.pressed;
  unsigned long press = ++presses_;
  if (Binding* b = key.binding) {
    b->lastPress = press;
    b->handledBy = made.handledBy;
    b->receiver = receiver;
  }
  if (p.stranger) {
    receiver->firstPress = press;
    receiver->firstHandledBy = made.handledBy;
  }
  // Its answer tells how far the program has read, as it reads.
  if (receiver && (receiver->kind == Kind::Pings || receiver->kind == Kind::Silent))
    receivers_.pingBehind(receiver, presses_);
  XSync(display_, False);
  return Pressed::Made;
}

XKeyPresses::Made XKeyPresses::pressTracked(const Press& p) {
  const double now = nowMs();
  Made made = {Pressed::Made, now + keymodel::kUnansweredMs};
  Binding* b = p.key.binding;
  const KeyCode code = p.key.code;
  // Another client may change any key, or the group, at any moment but this.
  XServerGrab grab(display_);
  if (b && !claims_.holds(*b)) return {Pressed::ClaimTaken, 0};
  // A binding's check needs no state: the claim's reply came after every note of a
  // change to the map made before the grab.
  levels_.renew();
  if (b ? !levels_.givesOnly(code, p.sym) : levels_.gives(code, p.key.shifted) != p.sym)
    return {Pressed::KeyChanged, 0};
  if (b && p.to != None) claims_.pressedFor(*b, p.to);
  XPendingList::Entries backlog;
  if (p.tracked) {
    backlog = backlog_.read();
    const bool typedTo = backlog.count(long(p.to)) != 0;
    if (!typedTo) backlog_.mark(p.to);
    XPendingList::Entry& e = backlog[long(p.to)];
    if (p.stranger && !typedTo) {
      made.handledBy = now + keymodel::kFirstKeyMs;
      e.firstUntil = made.handledBy;
    }
    made.handledBy = std::min(std::max(made.handledBy, e.until + keymodel::kUnansweredMs),
                              now + keymodel::kAnswerMs);
    e.until = made.handledBy;
  }
  const unsigned modifiers = p.modifiers | (p.key.shifted ? unsigned(keymodel::Shift) : 0u);
  hold(modifiers, true);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  hold(modifiers, false);
  if (p.tracked) backlog_.write(backlog);
  return made;
}

void XKeyPresses::hold(unsigned modifiers, bool down) {
  const struct {
    keymodel::Modifier modifier;
    KeySym sym;
  } kKeys[] = {
      {keymodel::Control, XK_Control_L}, {keymodel::Alt, XK_Alt_L}, {keymodel::Shift, XK_Shift_L}};
  for (const auto& k : kKeys) {
    if (!(modifiers & k.modifier)) continue;
    KeyCode code = XKeysymToKeycode(display_, k.sym);
    if (code) XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
  }
}

void XKeyPresses::readTheMap(Window window) {
  {
    XServerGrab grab(display_);
    XPendingList::Entries backlog = backlog_.read();
    auto known = backlog.find(long(window));
    if (known != backlog.end() && known->second.firstUntil) {
      known->second.firstUntil = 0;
      backlog_.write(backlog);
    }
  }
  XFlush(display_);
}

}  // namespace platform
