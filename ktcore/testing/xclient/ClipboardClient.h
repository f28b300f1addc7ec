// A test's own X client of a display's clipboard: it reads the clipboard as any
// program does (a text in parts too), takes it as another program copying
// does, and plays the clipboard manager.
#ifndef TESTING_XCLIENT_CLIPBOARDCLIENT_H
#define TESTING_XCLIENT_CLIPBOARDCLIENT_H

#include <sys/types.h>

#include <string>

struct _XDisplay;
union _XEvent;

namespace kttest {

// What each of its waits takes at most.
const int kClipboardWaitMs = 20000;

class ClipboardClient {
public:
  explicit ClipboardClient(const std::string& display);
  ~ClipboardClient();
  ClipboardClient(const ClipboardClient&) = delete;
  ClipboardClient& operator=(const ClipboardClient&) = delete;

  bool ok() const { return display_ != nullptr; }
  void close();
  unsigned long atom(const char* name);
  std::string atomName(unsigned long atom);
  // The clipboard's owner, a window (0: none).
  unsigned long owner();

  // Until a window other than old (and than none) owns the clipboard; 0 when
  // none has by the wait's end.
  unsigned long waitForOwnerOtherThan(unsigned long old, int waitMs = kClipboardWaitMs);
  // The clipboard (or another selection) converted to target: its type and
  // bytes (a list of atoms as their names, one a line). False when refused.
  bool read(const char* target, std::string* text, std::string* type,
            const char* selection = "CLIPBOARD");

  // The process that made window (the server says it), 0 when unknown.
  pid_t pidOf(unsigned long window);
  // Moves a top-level window, as a person drags it aside.
  void move(unsigned long window, int x, int y);
  int screenWidth();
  // Gives a top-level window the keyboard, as a window manager does on a click.
  void focus(unsigned long window);

  // Copies as another program does: the clipboard is the test's from now on.
  bool takeClipboard();
  // A pasteboard server that starts asks the clipboard's owner for its
  // contents, and waits long for an owner that is busy elsewhere.
  void releaseClipboard();

  bool becomeManager();
  // The next request made of the manager, as an event.
  bool waitForManagerRequest(_XEvent* request);
  // The answer to a request (an event): done, or refused.
  void answer(const _XEvent& request, bool done);

private:
  // The next event, false at the deadline. A request for the clipboard while
  // the test holds it is refused at once: the pasteboard server may ask.
  bool next(double deadline, _XEvent* event);
  bool nextOfType(int type, _XEvent* event);

  _XDisplay* display_;
  unsigned long window_ = 0;
  unsigned long clipboard_ = 0, manager_ = 0, property_ = 0;
  int fixesEvent_ = 0;
};

}  // namespace kttest

#endif
