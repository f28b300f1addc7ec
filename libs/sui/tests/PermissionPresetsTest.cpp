/*
 * Checks how a permission set's letters map to the presets and boxes that present it, and back.
 * One test reads the preset out of a set, one lists the items offered for choice, and one takes a
 * single set through a chain of edits. Each step of that chain starts from the letters the step
 * before it left, so its calls cannot be reordered.
 */
#include "sui/PermissionPresets.h"

#include <string>

#include <gtest/gtest.h>

#include "testing/PermissionLetters.h"

using sui::PermissionPresets;

namespace {
class PresetsTest : public SystemLetters {};
}  // namespace

TEST_F(PresetsTest, ASetShowsAPresetOnlyWhileWrittenAsItsLetter) {
  // The written form decides, not what it allows: "d" is Normal, while "chklprstwz", the same
  // letters spelled out, is Custom.
  const struct {
    const char* letters;
    bool guestRow;
    int id;
  } cases[] = {
      {"v", false, PermissionPresets::ViewOnly},
      {"d", false, PermissionPresets::Normal},
      {"f", false, PermissionPresets::Administrative},
      {"ls", false, PermissionPresets::Custom},  // v spelled out
      {"chklprstwz", false, PermissionPresets::Custom},
      {"d!q", false, PermissionPresets::Custom},
      {"", false, PermissionPresets::Custom},
      {nullptr, true, PermissionPresets::NoAccess},
      {"d", true, PermissionPresets::Normal},
  };
  for (const auto& c : cases) {
    ktauth::Permissions set(c.letters);
    EXPECT_EQ(c.id, PermissionPresets::idOf(set, c.guestRow)) << (c.letters ? c.letters : "null");
  }
}

TEST_F(PresetsTest, ItemsOfferNoAccessOnlyWhenAsked) {
  std::string keys;
  for (const auto& item : PermissionPresets::items(true, true))
    keys += std::to_string(item.id) + item.key + " ";
  // The id stands before each key, so one comparison fixes the ids, the keys and their order.
  EXPECT_EQ(
      "0sui_optperm_noaccess 1sui_optperm_view 2sui_optperm_normal 3sui_optperm_admin "
      "4sui_optperm_custom ",
      keys);
  // The first argument adds "No access", the second "Custom": without the first four items are
  // left, and without both the list ends at Administrative.
  EXPECT_EQ(4u, PermissionPresets::items(false, true).size());
  EXPECT_EQ(PermissionPresets::Administrative, PermissionPresets::items(false, false).back().id);
}

// The edits of the editor's "Custom" mode, from an entry written as "d".
TEST_F(PresetsTest, ChoosingAndTickingWriteTheLettersAsShown) {
  ktauth::Permissions set("d");
  // Normal: every allow box of d's letters ticked and disabled, no deny box.
  for (char letter : std::string("chklprstwz")) {
    PermissionPresets::Boxes b = PermissionPresets::boxes(set, letter, false, true, false);
    EXPECT_TRUE(b.allowTicked) << letter;
    EXPECT_FALSE(b.denyTicked || b.enabled || b.locked) << letter;
  }
  EXPECT_FALSE(PermissionPresets::boxes(set, 'q', false, true, false).allowTicked);

  // Custom replaces "d" with the letters it stands for, so that single letters can then be taken
  // out or denied.
  ASSERT_TRUE(PermissionPresets::apply(PermissionPresets::Custom, set));
  EXPECT_STREQ("chklprstwz", set.toString());
  EXPECT_TRUE(PermissionPresets::boxes(set, 'q', true, true, false).enabled);

  // The third argument picks the deny box and the fourth is its new tick.
  PermissionPresets::applyBox(set, 'q', true, true);
  EXPECT_STREQ("chklprstwz!q", set.toString());
  EXPECT_TRUE(PermissionPresets::boxes(set, 'q', true, true, false).denyTicked);
  PermissionPresets::applyBox(set, 'q', true, false);
  EXPECT_STREQ("chklprstwz", set.toString());
  // Allow on a denied letter makes it allowed, and its deny box is unticked.
  PermissionPresets::applyBox(set, 's', true, true);
  PermissionPresets::applyBox(set, 's', false, true);
  EXPECT_STREQ("chklprstwz", set.toString());
  EXPECT_FALSE(PermissionPresets::boxes(set, 's', true, true, false).denyTicked);
  PermissionPresets::applyBox(set, 's', false, false);
  EXPECT_STREQ("chklprtwz", set.toString());

  // A locked scheme shows the boxes locked.
  EXPECT_TRUE(PermissionPresets::boxes(set, 's', true, true, true).locked);

  const struct {
    int id;
    const char* written;
  } presets[] = {{PermissionPresets::ViewOnly, "v"},
                 {PermissionPresets::Normal, "d"},
                 {PermissionPresets::Administrative, "f"},
                 {PermissionPresets::NoAccess, ""}};
  // The same set goes through all the presets, so each one must replace the letters before it. "No
  // access" comes last because the check after the loop reads the set it leaves.
  for (const auto& p : presets) {
    ASSERT_TRUE(PermissionPresets::apply(p.id, set));
    EXPECT_STREQ(p.written, set.toString()) << p.id;
  }
  EXPECT_FALSE(set.isValid());  // "No access" is an empty set that is not valid
  EXPECT_FALSE(PermissionPresets::apply(7, set));
}
