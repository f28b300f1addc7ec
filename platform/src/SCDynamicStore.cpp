#include <SystemConfiguration/SCDynamicStore.h>

#include <climits>
#include <unistd.h>

#ifndef HOST_NAME_MAX
#define HOST_NAME_MAX 255
#endif

extern "C" CFStringRef SCDynamicStoreCopyLocalHostName(SCDynamicStoreRef) {
  char name[HOST_NAME_MAX + 1];
  if (gethostname(name, sizeof name) != 0) return nullptr;
  name[HOST_NAME_MAX] = '\0';
  if (!name[0]) return nullptr;
  return CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
}
