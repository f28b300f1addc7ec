#include "wyxpermissionscreator/Application.h"

#include <cstring>

#include "wyxpermissionscreator/PermissionsDialog.h"
#include "chat/ChatPermission.h"
#include "ftCommon/FtPermission.h"
#include "ktutil/VersionInfo.h"
#include "ktutil/help.h"
#include "mui/MuiMac.h"
#include "os/AppLoop.h"
#include "os/executable.h"
#include "plat/Configuration.h"
#include "plat/LogDestFile.h"
#include "print/PrintPermission.h"
#include "product/init.h"
#include "screenrecorder/ScreenRecorderPermission.h"
#include "smisc/AudioPermission.h"
#include "smisc/ScreenBlankerPermission.h"
#include "ui/AppLoop.h"
#include "ui/ClipboardHandOver.h"

namespace wyxpermissionscreator {

namespace {
const char kVersion[] = "7.19.0 (r13)";
const char kBuildVersion[] = "7.19.0.13";
const char kAppName[] = "wyxpermissionscreator";
const char kDisplayNameKey[] = "wyxpermissionscreator_app_name_r";
// Beside the executable: holds the clipboard's text after quit (keeper/main.cpp).
const char kClipboardKeeper[] = "wyxclipboard";
StartObserver* installedObserver = nullptr;

void setVersion(plat::String& field, const char* text) {
  if (field.isNull() || strcmp(field.c_str(), text) != 0) field = text;
}

// Lines for the log file wait until the command line has said where it is:
// a run's log is one file wherever -LogFile stands among the arguments.
void releaseFileLog() { plat::LogDestFile::getFileDest()->releaseLines(); }

[[noreturn]] void printUsage(int mode, plat::Configuration* conf) {
  releaseFileLog();
  ktutil::printUsageAndExit(mode, conf);
}

}  // namespace

// Created on first use, in the order z, l, h, t, r, w; they unregister their
// letters at exit, w first.
void registerFeatures() {
  static smisc::ScreenBlankerPermission screenBlanker;
  static smisc::AudioPermission audio;
  static chat::ChatPermission chat;
  static ftCommon::FtPermission fileTransfer;
  static print::PrintPermission printing;
  static screenrecorder::ScreenRecorderPermission recording;
}

void prepareProcess(char** argv) {
  ktutil::VersionInfo& info = ktutil::VersionInfo::get();
  setVersion(info.version, kVersion);
  setVersion(info.buildVersion, kBuildVersion);
  product::init(argv[0], kAppName, kDisplayNameKey, nullptr, true, true);
  plat::LogDestFile::getFileDest()->holdLines();
  try {
    plat::Configuration::global()->parseArgsOrThrow(argv + 1, printUsage);
  } catch (const plat::Exception&) {
    releaseFileLog();
    throw;
  }
  releaseFileLog();
  registerFeatures();
}

void setStartObserver(StartObserver* observer) { installedObserver = observer; }

StartObserver* startObserver() { return installedObserver; }

int runWindow(StartObserver* observer) {
  ui::AppLoop loop;
  // Start-up ends here when asked to terminate meanwhile.
  if (loop.isQuitRequested()) return loop.run();
  // Made now: its metrics take the configured ppmm.
  static mui::MuiMac toolkit;
  mui::Mui::setInstance(&toolkit);
  installCocoaWidgets();
  int status;
  {
    PermissionsDialog window;
    window.start();
    if (observer) observer->windowShown(window);
    status = loop.run();
  }
  // What the user copied outlives the program, as on any desktop.
  plat::String keeper = os::findProgram(kClipboardKeeper, false, false);
  ui::handOverClipboard(keeper.isNull() ? nullptr : keeper.c_str());
  return status;
}

}  // namespace wyxpermissionscreator
