// One user or group entry of a permission string: "[%]name:letters".
#ifndef SYSAUTH_SECURITYPRINCIPAL_H
#define SYSAUTH_SECURITYPRINCIPAL_H

#include <cstddef>

#include "ktauth/Permissions.h"
#include "plat/DString.h"
#include "plat/Exception.h"
#include "plat/InlineString.h"
#include "plat/String.h"
#include "rdr/TextWriter.h"

namespace sysauth {

class SecurityPrincipal {
public:
  // Turns entry names into the texts shown to the user.
  class NameResolver {
  public:
    virtual ~NameResolver() {}
    virtual plat::String displayName(const char* id, const char* altName, bool isGroup) = 0;
    virtual plat::String canonicalName(const char* name, bool isGroup) = 0;
  };

  // The string format has no escapes: a name that would read back as another
  // entry, another kind of entry or another name cannot be written and is refused.
  class UnwritableName : public plat::Exception {
  public:
    // The message is translated; the add dialogs show it.
    UnwritableName(const char* name, bool isGroup);

  private:
    static plat::DString unwritableNameMessage(const char* name, bool isGroup);
  };

  // The installed resolver, or null.
  static NameResolver* resolver;

  SecurityPrincipal();
  SecurityPrincipal(const char* id, const ktauth::Permissions& permissions, bool isGroup,
                    const char* displayName);

  // Reads one entry text. On ParseException the entry is left as it was.
  void parse(const char* text);
  // The same for length bytes of text, which need no terminator.
  void parse(const char* text, size_t length);
  // Appends the entry's written form; throws UnwritableName for a name that the
  // string cannot hold faithfully. leadsString: the entry comes first in the
  // string, where a leading blank of its name would be trimmed away.
  void write(plat::DString& out, bool leadsString = true);
  void write(rdr::TextWriter& out, bool leadsString = true);
  // Writes the same into room of at least writtenLength() bytes and returns the
  // end of the written bytes (no terminator); throws as write does.
  char* write(char* room, bool leadsString = true);
  // At most the bytes that write appends, with one separator. Changes nothing:
  // a set without kept text is counted at its longest canonical letters.
  size_t writtenLength();
  // Whether the entry may stand first in a string (see isWritableName).
  bool canLeadString() const;
  plat::String getDisplayName();
  // The text getDisplayName copies; valid until the entry changes.
  const char* displayText();

  // Whether name written as an entry of that kind reads back as the same entry;
  // leadsString as for write.
  static bool isWritableName(const char* name, bool isGroup, bool leadsString = true);
  // Throws UnwritableName when isWritableName is false.
  static void checkWritableName(const char* name, bool isGroup, bool leadsString = true);

  const char* getId() const { return id.c_str(); }
  const char* getAltName() const { return altName.c_str(); }
  bool isGroup() const { return group; }
  ktauth::Permissions& getPermissions() { return permissions; }
  const ktauth::Permissions& getPermissions() const { return permissions; }
  void setPermissions(const ktauth::Permissions& p) { permissions = p; }
  void setDisplayName(const char* name) { displayName.assign(name); }

private:
  void applyAllUsersRule();
  // The name that stands in the string, and its length; throws UnwritableName.
  const char* checkedName(bool leadsString, size_t* length) const;
  // The length of name when isWritableName, else -1.
  static ptrdiff_t writableLength(const char* name, bool isGroup, bool leadsString);

  // Most account and group names fit inside the entry, which then reads with no
  // allocation besides itself.
  static const size_t kIdInline = 24;

  plat::InlineString<kIdInline> id;
  plat::String altName;
  plat::String displayName;
  ktauth::Permissions permissions;
  bool group;
};

}  // namespace sysauth

#endif
