// The user and group databases read whole once, for resolving many names in a
// row without a look-up (a scan of the database) per name.
#ifndef SMISC_ACCOUNTSNAPSHOT_H
#define SMISC_ACCOUNTSNAPSHOT_H

#include <sys/types.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace smisc {

class AccountSnapshot {
public:
  struct Account {
    std::string name;
    unsigned id;
    std::string gecos;  // users only
  };

  // True when every source that the name service configuration (nsswitch.conf)
  // gives for users and for groups lists all its entries when enumerated
  // ("files", "systemd") and no entry has a status action: only then does a
  // name missing from the snapshot miss in a look-up as well.
  static bool listsEverything(const char* configPath);

  // Reads both databases (getpwent, getgrent); the first entry of a name or id
  // wins, as in a look-up.
  void read();
  // One entry more, as read() adds them.
  void addUser(Account user) { add(users_, userNames_, userIds_, std::move(user)); }
  void addGroup(Account group) { add(groups_, groupNames_, groupIds_, std::move(group)); }

  const Account* userNamed(const char* name) const { return find(users_, userNames_, name); }
  const Account* userWithId(unsigned id) const { return find(users_, userIds_, id); }
  const Account* groupNamed(const char* name) const { return find(groups_, groupNames_, name); }
  const Account* groupWithId(unsigned id) const { return find(groups_, groupIds_, id); }

private:
  template <class Key>
  static const Account* find(const std::vector<Account>& all,
                             const std::unordered_map<Key, size_t>& index, const Key& key) {
    auto i = index.find(key);
    return i == index.end() ? nullptr : &all[i->second];
  }
  static const Account* find(const std::vector<Account>& all,
                             const std::unordered_map<std::string, size_t>& index,
                             const char* name) {
    return find(all, index, std::string(name));
  }
  static void add(std::vector<Account>& all, std::unordered_map<std::string, size_t>& names,
                  std::unordered_map<unsigned, size_t>& ids, Account account);

  std::vector<Account> users_;
  std::vector<Account> groups_;
  std::unordered_map<std::string, size_t> userNames_;
  std::unordered_map<unsigned, size_t> userIds_;
  std::unordered_map<std::string, size_t> groupNames_;
  std::unordered_map<unsigned, size_t> groupIds_;
};

}  // namespace smisc

#endif
