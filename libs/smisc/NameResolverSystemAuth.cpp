#include "smisc/NameResolverSystemAuth.h"

#include "smisc/smiscTranslations.h"

#include <unistd.h>

#include <cstring>

#include "loc/Localize.h"
#include "loc/format.h"
#include "os/Group.h"
#include "os/Passwd.h"
#include "plat/DString.h"
#include "plat/num.h"
#include "score/Mode.h"

static smisc::TranslationsInit translationsInit;

namespace smisc {

namespace {

const uid_t kServiceOwnerUid = 0;

const char* translated(const char* key, bool raw) {
  return loc::translate(key, __FILE__, __LINE__, raw);
}

// By name, else by the whole decimal number as a uid; false when neither is an account.
bool lookupUser(os::Passwd& pw, const char* name, bool* byNumber) {
  *byNumber = false;
  try {
    pw.get(true, name, 0);
    return true;
  } catch (plat::Exception&) {
  }
  unsigned uid;
  if (!plat::parseDecimalId(name, &uid)) return false;
  try {
    pw.get(false, nullptr, uid_t(uid));
    *byNumber = true;
    return true;
  } catch (plat::Exception&) {
    return false;
  }
}

// The GECOS text up to its first comma.
plat::String fullName(const os::Passwd& pw) {
  const char* gecos = pw.pw.pw_gecos ? pw.pw.pw_gecos : "";
  const char* comma = strchr(gecos, ',');
  return comma ? plat::String(gecos, int(comma - gecos)) : plat::String(gecos);
}

plat::String ownerText() {
  uid_t owner = score::currentMode == score::Service ? kServiceOwnerUid : getuid();
  os::Passwd storage;
  const char* login =
      os::getUserName(storage, owner, translated("smisc_suimodulesystemauth_unknown_user", false));
  loc::FormatArg arg(login);
  return loc::formatToNew(translated("smisc_suimodulesystemauth_server_owner", true), &arg)
      .takeString();
}

plat::String userText(const char* name) {
  if (!*name) return ownerText();
  os::Passwd pw;
  bool byNumber;
  if (!lookupUser(pw, name, &byNumber)) return plat::String();
  plat::String full = fullName(pw);
  if (byNumber)
    return plat::DString::format("%s (%u=%s)", full.c_str(), unsigned(pw.pw.pw_uid), pw.pw.pw_name);
  return plat::DString::format("%s (%s)", full.c_str(), name);
}

plat::String groupText(const char* name) {
  os::Group gr;
  bool numeric = false;
  try {
    if (!gr.lookup(name, &numeric)) return plat::String();
  } catch (plat::Exception&) {
    return plat::String();
  }
  if (!numeric) return plat::String(name);
  return plat::DString::format("%u (=%s)", unsigned(gr.gr.gr_gid), gr.gr.gr_name);
}

}  // namespace

plat::String NameResolverSystemAuth::displayName(const char* name, const char*, bool isGroup) {
  if (!name) name = "";
  plat::String text = isGroup ? groupText(name) : userText(name);
  if (!text.empty()) return text;
  const char* unknown = isGroup ? "smisc_suimodulesystemauth_unknown_group"
                                : "smisc_suimodulesystemauth_unknown_user";
  return plat::DString::format("%s (%s)", translated(unknown, false), name);
}

plat::String NameResolverSystemAuth::canonicalName(const char* name, bool isGroup) {
  if (!name) return plat::String();
  try {
    if (isGroup) {
      os::Group gr;
      if (!gr.lookup(name, nullptr)) return plat::String(name);
      os::Group again;
      again.get(nullptr, gr.gr.gr_gid);
      return plat::String(again.gr.gr_name);
    }
    os::Passwd pw;
    bool byNumber;
    if (!lookupUser(pw, name, &byNumber)) return plat::String(name);
    os::Passwd again;
    again.get(false, nullptr, pw.pw.pw_uid);
    return plat::String(again.pw.pw_name);
  } catch (plat::Exception&) {
    return plat::String(name);
  }
}

}  // namespace smisc
