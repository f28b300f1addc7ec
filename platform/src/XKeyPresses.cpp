#include "XKeyPresses.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>

#include "platform/XKeyboard.h"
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

XKeyPresses::Pressed XKeyPresses::press(KeySym sym, Binding* b, KeyCode code, bool shifted,
                                        unsigned modifiers, XErrorTrap& trap) {
  ReceiverPtr receiver = receivers_.focused(trap);
  if (b) code = b->code;
  const bool stranger = receiver && !receiver->readsChanges && !receiver->firstPress;
  // A program that answers pings is waited on by its answers, by every process:
  // only its first key, while it may read the key map, goes in the backlog.
  const bool tracked = receiver && (receiver->kind != Kind::Pings || stranger);
  double handledBy = 0;
  const Pressed pressed =
      pressTracked(sym, code, shifted, modifiers, b, receiver ? receiver->window : None, tracked,
                   stranger, handledBy);
  if (pressed != Pressed::Made) return pressed;
  unsigned long press = ++presses_;
  if (b) {
    b->lastPress = press;
    b->handledBy = handledBy;
    b->receiver = receiver;
  }
  if (stranger) {
    receiver->firstPress = press;
    receiver->firstHandledBy = handledBy;
  }
  // Its answer tells how far the program has read, as it reads.
  if (receiver && (receiver->kind == Kind::Pings || receiver->kind == Kind::Silent))
    receivers_.pingBehind(receiver, presses_);
  XSync(display_, False);
  return Pressed::Made;
}

XKeyPresses::Pressed XKeyPresses::pressTracked(KeySym sym, KeyCode code, bool shifted,
                                               unsigned modifiers, Binding* b, Window to,
                                               bool tracked, bool stranger, double& handledBy) {
  const double now = nowMs();
  handledBy = now + XKeyboard::kUnansweredMs;
  // Another client may change any key, or the group, at any moment but this.
  XServerGrab grab(display_);
  if (b && !claims_.holds(*b)) return Pressed::ClaimTaken;
  // A binding's check needs no state: the claim's reply came after every note of a
  // change to the map made before the grab.
  levels_.renew();
  if (b ? !levels_.givesOnly(code, sym) : levels_.gives(code, shifted) != sym)
    return Pressed::KeyChanged;
  if (b && to != None) claims_.pressedFor(*b, to);
  XPendingList::Entries backlog;
  if (tracked) {
    backlog = backlog_.read();
    const bool typedTo = backlog.count(long(to)) != 0;
    if (!typedTo) backlog_.mark(to);
    XPendingList::Entry& e = backlog[long(to)];
    if (stranger && !typedTo) {
      handledBy = now + XKeyboard::kFirstKeyMs;
      e.firstUntil = handledBy;
    }
    handledBy = std::min(std::max(handledBy, e.until + XKeyboard::kUnansweredMs),
                         now + XKeyboard::kAnswerMs);
    e.until = handledBy;
  }
  if (shifted) modifiers |= XKeyboard::Shift;
  hold(modifiers, true);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  hold(modifiers, false);
  if (tracked) backlog_.write(backlog);
  return Pressed::Made;
}

void XKeyPresses::hold(unsigned modifiers, bool down) {
  const struct {
    XKeyboard::Modifier modifier;
    KeySym sym;
  } kKeys[] = {{XKeyboard::Control, XK_Control_L},
               {XKeyboard::Alt, XK_Alt_L},
               {XKeyboard::Shift, XK_Shift_L}};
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
