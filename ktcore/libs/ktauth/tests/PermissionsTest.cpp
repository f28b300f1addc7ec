/*
 * Exercises a single permission set: the grammar it reads, the text it keeps, the comparisons, the
 * preset names and the combining of two sets. Most cases check states and text separately, because
 * two sets can hold the same states under different texts. The expected letters rest on the groups
 * that the SystemLetters fixture provides.
 */
#include "ktauth/Permissions.h"

#include <string>

#include "testing/PermissionLetters.h"

using ktauth::Permissions;

namespace {

// The states of a set as a compact text: allowed letters, then "!" and the denied ones.
std::string statesOf(const Permissions& p) {
  // Asks letter by letter and not through toString, which would return the kept text, such as "v",
  // in place of the states.
  std::string allowed, denied;
  for (char c = 'a'; c <= 'z'; c++) {
    if (p.isAllowed(c)) allowed += c;
    if (p.isDenied(c)) denied += c;
  }
  return denied.empty() ? allowed : allowed + "!" + denied;
}

class PermissionsTest : public SystemLetters {};

}  // namespace

// The table covers the sign order, later letters overriding earlier ones ("s!s" denies s), group
// expansion, a "0" that is skipped and an unregistered letter (x).
TEST_F(PermissionsTest, ReadsTheLettersGrammar) {
  const struct {
    const char* text;
    const char* states;
  } cases[] = {
      {"", ""},
      {"0", ""},
      {"!", ""},
      {"s", "s"},
      {"skp!c", "kps!c"},
      {"s!s", "!s"},
      {"f!q", "chklprstwz!q"},
      {"f", "chklpqrstwz"},
      {"d", "chklprstwz"},
      {"v", "ls"},
      {"i", "ckp"},
      {"-s", ""},
      {"s-s", ""},
      {"-!s", "!s"},
      {"+s", "s"},
      {"s+k", "ks"},
      {"0s0", "s"},
      {"x", "x"},
      {"f-q!h", "cklprstwz!h"},
  };
  for (const auto& c : cases) {
    Permissions p(c.text);
    EXPECT_EQ(c.states, statesOf(p)) << c.text;
    EXPECT_TRUE(p.isValid()) << c.text;
    // The text comes back byte for byte, even where it is not canonical, as with "0s0".
    EXPECT_STREQ(c.text, p.toString()) << "kept text of " << c.text;
  }
}

// The texts break the rules in different ways: signs repeated or in the wrong order, a capital,
// separators, a digit other than 0, bytes outside ASCII, and a bad byte after good letters.
TEST_F(PermissionsTest, RefusesBadTextsWithTheWholeText) {
  for (const char* text : {"!-s", "!!", "--", "++", "-+", "!+", "S", "s k", "s,k", "s:k", "%s", "1",
                           "s\xc3\xa9", "sk#"}) {
    try {
      Permissions p(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (Permissions::ParseException& e) {
      // The message quotes the whole text, not just the bad byte. The "%s" case shows that the
      // text is passed as an argument and not used as the format.
      EXPECT_EQ(std::string("Invalid permissions string: ") + text, e.msg);
      EXPECT_STREQ("PermissionsParse", e.type);
    }
  }
}

TEST_F(PermissionsTest, FailedParseLeavesTheSetAsItWas) {
  Permissions p("v");
  // s and k are read before "#" fails, so this would show if states were written directly into the
  // set.
  EXPECT_THROW(p.parse("sk#"), Permissions::ParseException);
  EXPECT_EQ("ls", statesOf(p));
  EXPECT_STREQ("v", p.toString());

  // A set that never had a good text stays invalid and without letters, although f was read before
  // the second "!".
  Permissions fresh;
  EXPECT_THROW(fresh.parse("f!!"), Permissions::ParseException);
  EXPECT_FALSE(fresh.isValid());
  EXPECT_STREQ("", fresh.toString());
}

TEST_F(PermissionsTest, NullAndEmptyTexts) {
  // Null means that no text was given; the empty text below is a real one and makes the set valid.
  Permissions none(nullptr);
  EXPECT_FALSE(none.isValid());
  EXPECT_FALSE(none.hasText());
  EXPECT_STREQ("", none.toString());

  Permissions empty("");
  EXPECT_TRUE(empty.isValid());
  EXPECT_STREQ("", empty.toString());
}

TEST_F(PermissionsTest, KeepsItsTextUntilAStateChanges) {
  Permissions p("d");
  EXPECT_STREQ("d", p.toString());
  // Adding q gives the same letters as group f, but the rebuilt text spells them out and does not
  // look for a group.
  p.setAllowed('q');
  EXPECT_STREQ("chklpqrstwz", p.toString());

  Permissions zero("0");
  EXPECT_STREQ("0", zero.toString());
  // Normalizing drops the "0", since no letter is allowed or denied.
  zero.normalize();
  EXPECT_STREQ("", zero.toString());

  // s is set before k, yet the text has k first: canonical letters go by alphabet and not by the
  // order of the calls.
  Permissions mixed;
  mixed.setAllowed('s');
  mixed.setAllowed('k');
  mixed.setDenied('c');
  EXPECT_STREQ("ks!c", mixed.toString());
}

TEST_F(PermissionsTest, ComparesStatesAndTexts) {
  // v and ls share all states but not the text. sl allows the same letters as ls and also denies
  // k, so only equivalent accepts that pair.
  Permissions v("v"), ls("ls"), sl("sl!k");
  EXPECT_FALSE(v == ls);
  EXPECT_TRUE(v.equivalent(ls));
  EXPECT_TRUE(v.sameStates(ls));
  EXPECT_TRUE(ls.equivalent(sl));
  EXPECT_FALSE(ls.sameStates(sl));
  EXPECT_TRUE(Permissions("d") == Permissions("d"));

  // Each letter set on the left must have the same state on the right: the extra k does no harm,
  // but a missing "!c" does.
  EXPECT_TRUE(Permissions("s!c").contains(Permissions("sk!c")));
  EXPECT_FALSE(Permissions("s!c").contains(Permissions("sk")));
  EXPECT_TRUE(Permissions("").contains(Permissions("!s")));
  EXPECT_FALSE(Permissions("!s").anyAllowed());
  EXPECT_TRUE(Permissions("p").hasInput());
  EXPECT_FALSE(Permissions("sc").hasInput());
}

TEST_F(PermissionsTest, DescribesPresets) {
  // Denied letters do not affect the name, so "!f" counts as no access and "sl!k" as view-only.
  // "ks" matches no preset and gives null.
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"", "No access"},  {"!f", "No access"},   {"f", "Administrative"}, {"d", "Standard"},
      {"v", "View-only"}, {"sl!k", "View-only"}, {"i", "Input-only"},     {"ks", nullptr},
  };
  for (const auto& c : cases) {
    const char* name = Permissions(c.text).describe();
    if (c.name) {
      EXPECT_STREQ(c.name, name) << c.text;
    } else {
      EXPECT_EQ(nullptr, name) << c.text;
    }
  }
  EXPECT_STREQ("Standard", Permissions::describeText("d").c_str());
  EXPECT_STREQ("Custom (ks)", Permissions::describeText("ks").c_str());
  // A text that cannot be parsed is still shown to the user as written.
  EXPECT_STREQ("Custom (s#)", Permissions::describeText("s#").c_str());
  EXPECT_STREQ("No access", Permissions::describeText(nullptr).c_str());
}

// In the third row c stays denied both ways, because an allowed c never lifts a denial;
// restricting also drops s, which the other set leaves unset.
TEST_F(PermissionsTest, MergeAndRestrict) {
  const struct {
    const char* self;
    const char* other;
    const char* merged;
    const char* restricted;
  } cases[] = {
      {"s", "k", "ks", ""},
      {"sk", "!k", "s!k", "!k"},
      {"s!c", "c", "s!c", "!c"},
      {"", "v", "ls", ""},
  };
  for (const auto& c : cases) {
    Permissions m(c.self), r(c.self), other(c.other);
    m.merge(other);
    r.restrict(other);
    EXPECT_EQ(c.merged, statesOf(m)) << c.self << " merge " << c.other;
    EXPECT_EQ(c.restricted, statesOf(r)) << c.self << " restrict " << c.other;
  }
}

TEST_F(PermissionsTest, CombiningTakesTheOtherTextWhenStatesBecomeEqual) {
  // Both sets end with l and s allowed, so the short text "v" is taken over in place of the
  // canonical "ls".
  Permissions p(""), v("v");
  p.merge(v);
  EXPECT_STREQ("v", p.toString());

  // s is already allowed, so nothing changes and the set keeps its own text.
  Permissions unchanged("ls");
  unchanged.merge(Permissions("s"));
  EXPECT_STREQ("ls", unchanged.toString());

  // Of f's letters only l and s remain, the same states as v, so its text is taken.
  Permissions r("f");
  r.restrict(Permissions("v"));
  EXPECT_STREQ("v", r.toString());

  Permissions partly("skp");
  partly.restrict(Permissions("sk"));
  EXPECT_STREQ("sk", partly.toString());

  // A set built by setAllowed has neither a kept text nor the valid mark. With nothing to take
  // over, the result is written in canonical letters and loses its own valid mark.
  Permissions other;
  other.setAllowed('s');
  Permissions noText("sk");
  noText.restrict(other);
  EXPECT_STREQ("s", noText.toString());
  EXPECT_FALSE(noText.isValid());
}
