// Opening a URL with the user's default handler.
#ifndef OS_OPENURL_H
#define OS_OPENURL_H

namespace os {

// Opens url with the user's default handler; false (and a message on
// "openUrl") when it is not a valid absolute URL or nothing opened it.
bool openUrl(const char* url);
bool canOpenUrl();

}  // namespace os

#endif
