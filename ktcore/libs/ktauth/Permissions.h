// A permission set: one state per letter a to z, read from and written to the
// letters text of a permission-string entry.
#ifndef KTAUTH_PERMISSIONS_H
#define KTAUTH_PERMISSIONS_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "plat/Exception.h"
#include "plat/InlineString.h"
#include "plat/String.h"

namespace ktauth {

class Permissions {
public:
  enum State : uint32_t { Unset = 0, Allowed = 1, Denied = 2 };

  static const char minCode = 'a';
  static const int nCodes = 26;

  // The built-in letters.
  static const char view = 's';
  static const char keyEvents = 'k';
  static const char ptrEvents = 'p';
  static const char cutText = 'c';
  static const char noQuery = 'q';
  static const char listen = 'l';

  // The letters text of a set with nothing allowed or denied as the editor
  // writes it: it reads back as that set in every entry form, where an empty
  // text does not (the single-sign-on form reads an empty field as "d").
  static const char noneText[];

  class ParseException : public plat::Exception {
  public:
    explicit ParseException(const char* text);
  };

  struct PermissionDefn {
    char letter;
    plat::String description;
    std::vector<plat::String> paramNames;
  };
  struct PermissionGroupDefn {
    bool members[nCodes];
  };
  typedef std::vector<PermissionDefn*> DefnList;
  typedef std::map<char, PermissionGroupDefn> GroupMap;

  Permissions();
  explicit Permissions(const char* text);
  Permissions(const Permissions& other);
  Permissions(Permissions&& other) noexcept;
  Permissions& operator=(const Permissions& other);
  Permissions& operator=(Permissions&& other) noexcept;
  ~Permissions();

  // Reads a letters text. On a bad byte throws ParseException and leaves the
  // set exactly as it was, so a faulty text can never be written back.
  void parse(const char* text);
  // The same for length bytes of text, which need no terminator.
  void parse(const char* text, size_t length);
  void clear();
  // The text last read or written while no state has changed since, else the
  // canonical letters (allowed, then "!" and the denied ones). Never null.
  const char* toString();
  // strlen(toString()), without the scan.
  size_t toStringLength() {
    toString();
    return text.length();
  }
  void normalize();
  // A group letter sets every member of its group, as it does in a text.
  void setAllowed(char letter);
  void setDenied(char letter);
  // Neither allowed nor denied; the kept text is dropped as by the two above.
  void setUnset(char letter);

  State state(char letter) const;
  bool isAllowed(char letter) const { return state(letter) == Allowed; }
  bool isDenied(char letter) const { return state(letter) == Denied; }
  bool isValid() const { return valid; }
  bool hasText() const { return !text.isNull(); }

  // The translated name of the first preset with the same allowed letters, or null.
  const char* describe() const;
  static plat::String describeText(const char* text);

  bool equivalent(const Permissions& other) const;
  bool sameStates(const Permissions& other) const;
  bool operator==(const Permissions& other) const;
  bool operator!=(const Permissions& other) const { return !(*this == other); }
  bool contains(const Permissions& other) const;
  bool anyAllowed() const;
  // No letter allowed or denied.
  bool isEmpty() const;
  bool hasInput() const;

  void merge(const Permissions& other);
  void restrict(const Permissions& other);

  // The process-wide letter registry.
  static void initDefinitions();
  static void registerPermission(char letter, const char* description, const char* groups,
                                 const char* paramNames);
  static const PermissionDefn* lookupPermissionDefn(char letter);
  static void unregisterPermission(char letter);
  static const DefnList& getPermissionDefns();
  // Null when the letter is not a group letter.
  static const PermissionGroupDefn* lookupGroup(char letter);

private:
  static bool isLetter(char c) { return c >= minCode && c < minCode + nCodes; }
  static int index(char letter) { return letter - minCode; }
  // Reads the bytes from text to end into states; false at the first byte the
  // grammar refuses.
  static bool readLetters(const char* text, const char* end, uint8_t* states);
  void setState(char letter, State s);
  void buildCanonical();
  void afterCombine(bool changed, const Permissions& other, bool otherOffersText);
  static DefnList& defns();
  static GroupMap& groups();
  // The group records of the letters a to z, for the parser's per-byte lookup.
  static const PermissionGroupDefn* letterGroups[nCodes];
  // The same members as bits (bit i: letter a + i), which the parser visits in
  // place of all 26 flags.
  static uint32_t letterGroupMembers[nCodes];

  // Most texts read, and canonical ones of up to 23 letters, fit inside the set.
  static const size_t kTextInline = 24;

  // The text first, the bytes after it: no padding between them.
  plat::InlineString<kTextInline> text;
  // One byte each: entries are many, and the set is most of an entry's size.
  uint8_t states[nCodes];
  bool valid;
};

}  // namespace ktauth

#endif
