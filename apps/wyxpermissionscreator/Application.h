// What main assembles: the process's versions, product initialisation, the
// command line and the feature letters, then the loop, the toolkit and the
// window, run until the window is closed or the program is quit.
#ifndef WYXPERMISSIONSCREATOR_APPLICATION_H
#define WYXPERMISSIONSCREATOR_APPLICATION_H

class PermissionsDialog;

namespace wyxpermissionscreator {

// Told once the window has been shown, before the loop runs (tests drive the
// window from here).
class StartObserver {
public:
  virtual ~StartObserver() {}
  virtual void windowShown(PermissionsDialog& window) = 0;
};

// Up to the feature letters; a help request prints the usage and ends the
// process with status 0 here. argv ends with a null pointer. Throws
// plat::Exception.
void prepareProcess(char** argv);
// The loop, the toolkit with the Cocoa widgets and the window; the loop's exit
// code. The window goes before the loop, also when an exception ends it; once
// the loop has ended, what was copied is handed over to outlive the program.
int runWindow(StartObserver* observer);
// The observer main hands to runWindow: none, unless a test build installed one
// before main.
void setStartObserver(StartObserver* observer);
StartObserver* startObserver();

// The six feature letters, registered once for the rest of the process.
void registerFeatures();

// The Cocoa classes behind every toolkit factory hook.
void installCocoaWidgets();

}  // namespace wyxpermissionscreator

#endif
