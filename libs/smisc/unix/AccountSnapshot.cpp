/*
 * Reads the system's users and groups into memory, and tells from the name service configuration
 * whether such a reading can be complete. read walks both databases through the C library, and add
 * files each entry under its name and its number. The C library keeps one enumeration position for
 * the whole process, so two readings must not overlap.
 */
#include "smisc/AccountSnapshot.h"

#include <grp.h>
#include <pwd.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace smisc {

namespace {

// Sources whose enumeration yields every entry a look-up can find.
const char* const kListedWhole[] = {"files", "systemd"};

bool listedWhole(const std::string& source) {
  for (const char* s : kListedWhole)
    if (source == s) return true;
  return false;
}

}  // namespace

// "passwd: files systemd" with "group: files" gives true; "group: files ldap" gives false, as does
// a file that cannot be opened.
bool AccountSnapshot::listsEverything(const char* configPath) {
  std::ifstream config(configPath);
  if (!config) return false;
  std::set<std::string> seen;
  std::string line;
  while (std::getline(config, line)) {
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream key(line.substr(0, colon));
    std::string database;
    key >> database;
    if (database != "passwd" && database != "group") continue;
    // The first line of a database counts, as for the C library.
    if (!seen.insert(database).second) continue;
    std::istringstream sources(line.substr(colon + 1));
    std::string source;
    bool any = false;
    while (sources >> source) {
      if (!listedWhole(source)) return false;  // another service, or a [STATUS=action]
      any = true;
    }
    if (!any) return false;
  }
  // Without a line the C library chooses the sources itself.
  return seen.size() == 2;
}

void AccountSnapshot::add(std::vector<Account>& all, std::unordered_map<std::string, size_t>& names,
                          std::unordered_map<unsigned, size_t>& ids, Account account) {
  size_t index = all.size();
  // The first entry to claim a name or number keeps it. With root and then toor both numbered 0,
  // toor is stored and found by name, while 0 still leads to root.
  bool newName = names.emplace(account.name, index).second;
  bool newId = ids.emplace(account.id, index).second;
  if (newName || newId) all.push_back(std::move(account));
}

void AccountSnapshot::read() {
  setpwent();
  while (struct passwd* pw = getpwent())
    if (pw->pw_name)
      addUser(Account{pw->pw_name, unsigned(pw->pw_uid), pw->pw_gecos ? pw->pw_gecos : ""});
  endpwent();
  setgrent();
  while (struct group* gr = getgrent())
    if (gr->gr_name) addGroup(Account{gr->gr_name, unsigned(gr->gr_gid), ""});
  endgrent();
}

}  // namespace smisc
