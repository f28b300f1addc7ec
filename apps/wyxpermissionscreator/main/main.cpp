// The program's entry point: start-up, the window and the loop; status 0 after
// the loop, 1 after a plat::Exception from any step, where no temporary
// directory has room for GNUstep's servers, or after an Objective-C exception
// that nothing catches (logged; 0 when a terminate signal came first).
#include "wyxpermissionscreator/Application.h"

#include "chat/chatTranslations.h"
#include "ftCommon/ftCommonTranslations.h"
#include "ktauth/ktauthTranslations.h"
#include "plat/platTranslations.h"
#include "print/printTranslations.h"
#include "screenrecorder/screenrecorderTranslations.h"
#include "smisc/smiscTranslations.h"
#include "wyxpermissionscreator/wyxpermissionscreatorTranslations.h"

#include "os/initProcess.h"
#include "plat/Exception.h"
#include "plat/LogSrc.h"
#include "product/init.h"
#include "ui/AppLoop.h"
#include "ui/DisplayTemporaryDir.h"
#include "ui/TerminateWatchdog.h"
#include "ui/UncaughtExceptionEnd.h"

static plat::TranslationsInit platTranslations;
static wyxpermissionscreator::TranslationsInit appTranslations;
static smisc::TranslationsInit smiscTranslations;
static ktauth::TranslationsInit ktauthTranslations;
static chat::TranslationsInit chatTranslations;
static ftCommon::TranslationsInit ftCommonTranslations;
static print::TranslationsInit printTranslations;
static screenrecorder::TranslationsInit screenrecorderTranslations;

static plat::LogSrc vlog("wyxpermissionscreator");

// A terminate signal from here on waits for the loop, which quits as it is
// made. Run by the loader before any library's initialisers, which take some
// 40 ms before main; only the mapping of the libraries comes earlier.
static void catchTerminateSignals() { ui::AppLoopImpl::catchTerminateSignals(); }
__attribute__((section(".preinit_array"),
               used)) static void (*const kCatchEarly)() = catchTerminateSignals;

int main(int argc, char** argv) {
  // Before Foundation reads the environment, which then names the display's
  // own temporary directory.
  const bool serversHaveRoom = ui::useDisplayTemporaryDir();
  // Before Foundation is used: it must never meet the raw argument and
  // environment bytes.
  os::initProcess(argc, argv);
  ui::UncaughtExceptionEnd::install(vlog, product::sayMessagesKeptBeforeLogging);
  try {
    wyxpermissionscreator::prepareProcess(argv);
    // Only now, with the log set up, is the line that says why shown. GNUstep
    // would wait in vain for servers that cannot register.
    if (!serversHaveRoom) return ui::TerminateWatchdog::endStatus(1);
    return wyxpermissionscreator::runWindow(wyxpermissionscreator::startObserver());
  } catch (const plat::Exception& e) {
    vlog.error("%s", e.str());
    return ui::TerminateWatchdog::endStatus(1);
  }
}
