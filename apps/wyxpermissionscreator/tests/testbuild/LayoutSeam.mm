// Linked only into the program's test build: once the window is shown, every
// open dialog's element tree (paths, types, screen positions, the toolkit's own
// descriptions, focus) and the value of Permissions are written to the file
// named by the environment, so that a test can find the controls it clicks and
// read what the program stores. It only reads; input comes from the X server.
#include "LayoutSeam.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

#import <AppKit/AppKit.h>

#include "mui/MuContainer.h"
#include "mui/MuElement.h"
#include "mui/Mui.h"
#include "mui/mac/MuCommonMac.h"
#include "plat/configFile.h"
#include "plat/Configuration.h"
#include "plat/StringParameter.h"
#include "plat/Timer.h"
#include "wyxpermissionscreator/Application.h"
#include "wyxpermissionscreator/PermissionsDialog.h"

namespace {

// The rows a list shows, where they are on the screen (X's top-left origin)
// and whether each is selected: a list's description does not say.
void describeRows(mui::MuElement* e, std::string& out) {
  NSView* view = mui::MuCommonMac::viewOf(e, false);
  NSTableView* table = nil;
  if ([view isKindOfClass:[NSScrollView class]])
    table = (NSTableView*)[(NSScrollView*)view documentView];
  if (![table isKindOfClass:[NSTableView class]] || ![table window]) return;
  NSWindow* window = [table window];
  CGFloat screenHeight = [[window screen] frame].size.height;
  NSRange visible = [table rowsInRect:[table visibleRect]];
  out += "rows " + std::to_string([table numberOfRows]) + "\n";
  for (NSUInteger r = visible.location; r < NSMaxRange(visible); r++) {
    NSRect inWindow = [table convertRect:[table rectOfRow:r] toView:nil];
    NSPoint topLeft = [window convertBaseToScreen:NSMakePoint(NSMinX(inWindow), NSMaxY(inWindow))];
    char line[128];
    snprintf(line, sizeof line, "row %lu %d,%d,%d,%d %d\n", (unsigned long)r, int(topLeft.x),
             int(screenHeight - topLeft.y), int(NSWidth(inWindow)), int(NSHeight(inWindow)),
             [table isRowSelected:r] ? 1 : 0);
    out += line;
  }
}

void describeTree(mui::MuElement* e, const std::string& path, std::string& out) {
  rfb::Point abs = e->getAbsolutePosition();
  out += "path " + path + "\n";
  out += std::string("type ") + e->typeName() + "\n";
  out += "abs " + std::to_string(abs.x) + "," + std::to_string(abs.y) + "\n";
  out += std::string("focused ") + (e->hasFocus() ? "1" : "0") + "\n";
  out += e->describe().c_str();
  if (!out.empty() && out.back() != '\n') out += "\n";
  if (strcmp(e->typeName(), "list") == 0) describeRows(e, out);
  mui::MuContainer* c = dynamic_cast<mui::MuContainer*>(e);
  for (int i = 0; c && i < c->getChildCount(); i++) {
    mui::MuElement* child = c->getChild(i);
    std::string name = child->getName() ? child->getName() : "";
    describeTree(child, path + "/" + (name.empty() ? "#" + std::to_string(i) : name), out);
  }
}

class LayoutPublisher : public wyxpermissionscreator::StartObserver, public plat::Timer::Callback {
public:
  explicit LayoutPublisher(const char* file) : file_(file), timer_(this) {}

  void windowShown(PermissionsDialog&) override {
    publish();
    timer_.start(wyxtest::kLayoutPollMs);
  }

  bool timerFired(plat::Timer*) override {
    publish();
    return true;
  }

private:
  void publish() {
    std::string out;
    plat::StringParameter* p = plat::Configuration::global()->getStringParam("Permissions");
    if (p)
      out += "permissions " + std::string(plat::escapeConfigValue(p->getValue()).c_str()) + "\n";
    for (mui::MuElement* e : mui::Mui::instance()->registeredElements()) {
      out += "dialog " + std::string(e->getName() ? e->getName() : "") + "\n";
      describeTree(e, e->getName() ? e->getName() : "", out);
    }
    out += "end\n";
    if (out == last_) return;
    std::string tmp = file_ + ".tmp";
    FILE* f = fopen(tmp.c_str(), "w");
    if (!f) return;
    bool written = fwrite(out.data(), 1, out.size(), f) == out.size();
    if (fclose(f) == 0 && written && rename(tmp.c_str(), file_.c_str()) == 0) last_ = out;
  }

  std::string file_;
  std::string last_;
  plat::Timer timer_;
};

struct LayoutSeam {
  LayoutSeam() {
    // Kept until the process ends: its timer must never outlive the loop's
    // timer manager in static destruction.
    if (const char* file = getenv(wyxtest::kLayoutFileEnv))
      wyxpermissionscreator::setStartObserver(new LayoutPublisher(file));
  }
};

LayoutSeam seam;

}  // namespace
