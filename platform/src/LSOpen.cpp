/*
 * Turns a CFURLRef into UTF-8 text, checks that it is absolute and hands it to the function held
 * in gOpener. By default that is launchOpener, which spawns a child and polls for its exit on the
 * calling thread, so a call can block for about five seconds. A replacement installed through
 * ktSetUrlOpener gets the same checked text.
 */
#include <LaunchServices/LSOpen.h>

#include "platform/LSOpenHook.h"

#include <cctype>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <ctime>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

extern char** environ;

namespace {

const char kOpenerProgram[] = "xdg-open";
// An opener that runs its handler in the foreground is not waited for longer;
// it is then taken as having opened the URL and is reaped in the background.
const int kOpenerWaitMillis = 5000;
const int kPollMillis = 10;

void sleepMillis(int ms) {
  timespec pause = {ms / 1000, long(ms % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

OSStatus statusOfExit(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? OSStatus(noErr)
                                                       : OSStatus(kLSApplicationNotFoundErr);
}

OSStatus launchOpener(const char* url) {
  char* argv[] = {const_cast<char*>(kOpenerProgram), const_cast<char*>(url), nullptr};
  pid_t pid;
  int rc = posix_spawnp(&pid, kOpenerProgram, nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself, so errno is not consulted here.
  if (rc == ENOENT) return kLSNoExecutableErr;
  if (rc != 0) return kLSUnknownErr;
  // At most 5000 / 10 = 500 checks; WNOHANG returns 0 while the child runs, and an interrupted
  // check just uses up one turn.
  for (int waited = 0; waited < kOpenerWaitMillis; waited += kPollMillis) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return statusOfExit(status);
    if (done < 0 && errno != EINTR) return kLSUnknownErr;
    sleepMillis(kPollMillis);
  }
  // Without this later waitpid the child would stay a zombie after exiting. The pid is captured by
  // value because the detached thread outlives this frame.
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return noErr;
}

std::atomic<KtUrlOpener> gOpener{launchOpener};

// Text of url when it is absolute (a scheme that begins with a letter).
bool absoluteUrlText(CFURLRef url, std::vector<char>* text) {
  CFStringRef scheme = CFURLCopyScheme(url);
  if (!scheme) return false;
  CFRelease(scheme);
  CFStringRef s = CFURLGetString(url);
  if (!s) return false;
  // Worst-case UTF-8 size, plus one byte for the NUL.
  text->resize(
      size_t(CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8)) + 1);
  if (!CFStringGetCString(s, text->data(), CFIndex(text->size()), kCFStringEncodingUTF8))
    return false;
  return isalpha((unsigned char)(*text)[0]) != 0;
}

}  // namespace

extern "C" KtUrlOpener ktSetUrlOpener(KtUrlOpener opener) {
  return gOpener.exchange(opener ? opener : launchOpener);
}

extern "C" const char* ktUrlOpenerProgram(void) { return kOpenerProgram; }

extern "C" OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL) {
  if (outLaunchedURL) *outLaunchedURL = nullptr;
  std::vector<char> text;
  if (!inURL || !absoluteUrlText(inURL, &text)) return paramErr;
  return gOpener.load()(text.data());
}
