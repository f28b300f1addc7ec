// The entries of a permission string, users before groups, each kind sorted by
// display text.
#ifndef SYSAUTH_SECURITYPRINCIPALLIST_H
#define SYSAUTH_SECURITYPRINCIPALLIST_H

#include <memory>
#include <vector>

#include "sysauth/SecurityPrincipal.h"

namespace sysauth {

class SecurityPrincipalList {
public:
  SecurityPrincipalList();
  ~SecurityPrincipalList();
  SecurityPrincipalList(const SecurityPrincipalList&) = delete;
  SecurityPrincipalList& operator=(const SecurityPrincipalList&) = delete;

  void clear();
  void swap(SecurityPrincipalList& other) { principals.swap(other.principals); }
  // Replaces the contents by the entries of text. On ParseException the list
  // keeps its previous contents: a half-read list must never be written back.
  void parse(const char* text);
  // Takes ownership (of a new'd entry); returns the index the entry now stands at.
  int insertSorted(SecurityPrincipal* entry);
  // The whole list as a permission string, in list order except that an entry
  // whose name begins with a blank never stands first while another can; throws
  // SecurityPrincipal::UnwritableName when an entry's name cannot be written.
  // trimmedAtStart false: the text stays in memory, where no blank is lost, so
  // a list of blank-led names only is written too.
  plat::String write(bool trimmedAtStart = true);
  SecurityPrincipal* at(int index);
  void remove(int index);
  // Takes the entry out, closing the gap; insertAt puts one back exactly there.
  std::unique_ptr<SecurityPrincipal> take(int index);
  void insertAt(int index, std::unique_ptr<SecurityPrincipal> entry);
  int find(const char* id, bool isGroup) const;
  void removeCustomEntries();
  int size() const { return int(principals.size()); }
  bool empty() const { return principals.empty(); }

private:
  std::vector<std::unique_ptr<SecurityPrincipal>> principals;
};

}  // namespace sysauth

#endif
