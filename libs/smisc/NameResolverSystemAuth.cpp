#include "smisc/NameResolverSystemAuth.h"

#include "smisc/smiscTranslations.h"

#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_map>

#include "loc/Localize.h"
#include "loc/format.h"
#include "os/Group.h"
#include "os/Passwd.h"
#include "plat/num.h"
#include "score/Mode.h"
#include "smisc/AccountSnapshot.h"

static smisc::TranslationsInit translationsInit;

namespace smisc {

namespace {

const uid_t kServiceOwnerUid = 0;

const char* translated(const char* key, bool raw) {
  return loc::translate(key, __FILE__, __LINE__, raw);
}

typedef AccountSnapshot::Account Account;

// The parts one after another, in one block: a long list's texts are made by the thousand,
// and formatting each one costs several times as much.
plat::String joined(std::initializer_list<const char*> parts) {
  size_t length = 0;
  for (const char* part : parts) length += strlen(part);
  plat::String text;
  text.adopt(new char[length + 1]);
  char* end = text.buf;
  for (const char* part : parts) {
    size_t n = strlen(part);
    memcpy(end, part, n);
    end += n;
  }
  *end = '\0';
  return text;
}

// "<shown> (<name>)": an entry's text with its name as written, or as the database has it.
plat::String withName(const char* shown, const char* name) {
  return joined({shown, " (", name, ")"});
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

// As lookupUser, from the snapshot when there is one.
bool findUser(const AccountSnapshot* accounts, const char* name, Account& out, bool* byNumber) {
  *byNumber = false;
  if (!accounts) {
    os::Passwd pw;
    if (!lookupUser(pw, name, byNumber)) return false;
    out = Account{pw.pw.pw_name, unsigned(pw.pw.pw_uid), pw.pw.pw_gecos ? pw.pw.pw_gecos : ""};
    return true;
  }
  const Account* found = accounts->userNamed(name);
  unsigned uid;
  if (!found && plat::parseDecimalId(name, &uid)) {
    found = accounts->userWithId(uid);
    *byNumber = found != nullptr;
  }
  if (found) out = *found;
  return found != nullptr;
}

// As os::Group::lookup, from the snapshot when there is one.
bool findGroup(const AccountSnapshot* accounts, const char* name, Account& out, bool* numeric) {
  *numeric = false;
  if (!accounts) {
    os::Group gr;
    try {
      if (!gr.lookup(name, numeric)) return false;
    } catch (plat::Exception&) {
      return false;
    }
    out = Account{gr.gr.gr_name, unsigned(gr.gr.gr_gid), ""};
    return true;
  }
  const Account* found = accounts->groupNamed(name);
  unsigned gid;
  if (!found && plat::parseDecimalId(name, &gid)) {
    found = accounts->groupWithId(gid);
    *numeric = found != nullptr;
  }
  if (found) out = *found;
  return found != nullptr;
}

// The GECOS text up to its first comma.
plat::String fullName(const Account& user) {
  const char* gecos = user.gecos.c_str();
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

plat::String userText(const AccountSnapshot* accounts, const char* name) {
  if (!*name) return ownerText();
  Account user;
  bool byNumber;
  if (!findUser(accounts, name, user, &byNumber)) return plat::String();
  plat::String full = fullName(user);
  if (byNumber)
    return joined(
        {full.c_str(), " (", std::to_string(user.id).c_str(), "=", user.name.c_str(), ")"});
  return withName(full.c_str(), name);
}

plat::String groupText(const AccountSnapshot* accounts, const char* name) {
  Account group;
  bool numeric = false;
  if (!findGroup(accounts, name, group, &numeric)) return plat::String();
  if (!numeric) return plat::String(name);
  return joined({std::to_string(group.id).c_str(), " (=", group.name.c_str(), ")"});
}

const char* unknownText(bool isGroup) {
  return translated(isGroup ? "smisc_suimodulesystemauth_unknown_group"
                            : "smisc_suimodulesystemauth_unknown_user",
                    false);
}

// unknown: the text of a name no database has, for its kind.
plat::String resolve(const AccountSnapshot* accounts, const char* name, bool isGroup,
                     const char* unknown) {
  plat::String text = isGroup ? groupText(accounts, name) : userText(accounts, name);
  if (!text.empty()) return text;
  return withName(unknown, name);
}

}  // namespace

const char* NameResolverSystemAuth::nameServiceConfig = "/etc/nsswitch.conf";

void (*NameResolverSystemAuth::readAccounts)(AccountSnapshot&) = [](AccountSnapshot& accounts) {
  accounts.read();
};

// What a batch has resolved, and the databases once read. With the snapshot a name is
// resolved from memory, as cheaply as it would be found again: only the names looked up
// one by one, and the server owner (a look-up too), are kept.
struct NameResolverSystemAuth::Remembered {
  std::unordered_map<std::string, std::string> shown[2];  // users, groups
  bool accountsRead = false;
  std::unique_ptr<AccountSnapshot> accounts;    // null: look each name up
  const char* unknown[2] = {nullptr, nullptr};  // the texts of unknown users and groups

  const AccountSnapshot* snapshot() {
    if (!accountsRead) {
      accountsRead = true;
      if (AccountSnapshot::listsEverything(nameServiceConfig)) {
        accounts.reset(new AccountSnapshot);
        readAccounts(*accounts);
      }
    }
    return accounts.get();
  }
};

NameResolverSystemAuth::NameResolverSystemAuth() : batches_(0) {}

NameResolverSystemAuth::~NameResolverSystemAuth() {}

NameResolverSystemAuth::Batch::Batch(NameResolverSystemAuth& resolver) : resolver_(resolver) {
  if (resolver_.batches_++ == 0) resolver_.batch_.reset(new Remembered);
}

NameResolverSystemAuth::Batch::~Batch() {
  if (--resolver_.batches_ == 0) resolver_.batch_.reset();
}

plat::String NameResolverSystemAuth::displayName(const char* name, const char*, bool isGroup) {
  if (!name) name = "";
  if (!batch_) return resolve(nullptr, name, isGroup, unknownText(isGroup));
  int kind = isGroup ? 1 : 0;
  const char*& unknown = batch_->unknown[kind];
  if (!unknown) unknown = unknownText(isGroup);
  const AccountSnapshot* accounts = batch_->snapshot();
  if (accounts && *name) return resolve(accounts, name, isGroup, unknown);
  std::unordered_map<std::string, std::string>& shown = batch_->shown[kind];
  auto known = shown.find(name);
  if (known == shown.end()) {
    plat::String text = resolve(accounts, name, isGroup, unknown);
    known = shown.emplace(name, text.c_str()).first;
  }
  return plat::String(known->second.c_str());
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
