#include "ui/UncaughtExceptionEnd.h"

#import <Foundation/Foundation.h>

#include <string>

#include "plat/LogSrc.h"
#include "platform/ScopedPool.h"
#include "ui/TerminateWatchdog.h"

namespace {

plat::LogSrc* uncaughtLog_ = nullptr;
void (*sayKept_)() = nullptr;

// Line breaks and runs of white space as one space, none at the ends.
std::string oneLine(NSString* text) {
  const char* s = text ? [text UTF8String] : nullptr;
  std::string r;
  for (; s && *s; s++) {
    const bool space = *s == ' ' || *s == '\t' || *s == '\n' || *s == '\r';
    if (!space)
      r += *s;
    else if (!r.empty() && r.back() != ' ')
      r += ' ';
  }
  if (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

void endOnUncaught(NSException* exception) {
  {
    ScopedPool pool;
    std::string name = oneLine([exception name]);
    std::string reason = oneLine([exception reason]);
    uncaughtLog_->error("Uncaught exception %s: %s", name.c_str(), reason.c_str());
  }
  if (sayKept_) sayKept_();
  ui::TerminateWatchdog::endNow(
      ui::TerminateWatchdog::endStatus(ui::UncaughtExceptionEnd::kStatus));
}

}  // namespace

namespace ui {

void UncaughtExceptionEnd::install(plat::LogSrc& log, void (*sayKept)()) {
  uncaughtLog_ = &log;
  sayKept_ = sayKept;
  NSSetUncaughtExceptionHandler(endOnUncaught);
}

void UncaughtExceptionEnd::restore() {
  if (uncaughtLog_) NSSetUncaughtExceptionHandler(endOnUncaught);
}

}  // namespace ui
