/*
 * Exercises the process-wide letter registry: display order, group membership, parameter names,
 * removal and refused registrations. The registry outlives a single test, so the cases that
 * register y take it out again before they end.
 */
#include <string>

#include "ktauth/Permissions.h"
#include "testing/PermissionLetters.h"

using ktauth::Permissions;

namespace {

// Gives an empty text both for an unknown group and for one without members; lookupGroup tells the
// two apart.
std::string members(char group) {
  std::string out;
  const Permissions::PermissionGroupDefn* g = Permissions::lookupGroup(group);
  for (int i = 0; g && i < Permissions::nCodes; i++)
    if (g->members[i]) out += char('a' + i);
  return out;
}

class PermissionDefinitionsTest : public SystemLetters {};

}  // namespace

TEST_F(PermissionDefinitionsTest, SystemLettersAndGroups) {
  // The built-in s, k, p and c come first. The letters added later stand between them and q, in
  // the order they were registered.
  EXPECT_EQ("skpczlhtrwq", registeredLetters());
  EXPECT_EQ("chklpqrstwz", members('f'));
  // q belongs to f only, so d has one letter fewer.
  EXPECT_EQ("chklprstwz", members('d'));
  EXPECT_EQ("ls", members('v'));
  EXPECT_EQ("ckp", members('i'));
  EXPECT_EQ(nullptr, Permissions::lookupGroup('s'));
}

TEST_F(PermissionDefinitionsTest, DefinitionsCarryDescriptionsAndParameterNames) {
  const Permissions::PermissionDefn* c = Permissions::lookupPermissionDefn('c');
  ASSERT_NE(nullptr, c);
  EXPECT_STREQ("Copy and paste text in either direction", c->description.c_str());
  ASSERT_EQ(2u, c->paramNames.size());
  EXPECT_STREQ("AcceptCutText", c->paramNames[0].c_str());
  EXPECT_STREQ("SendCutText", c->paramNames[1].c_str());
  EXPECT_TRUE(Permissions::lookupPermissionDefn('s')->paramNames.empty());
  EXPECT_EQ(nullptr, Permissions::lookupPermissionDefn('y'));
}

// Destroying the descriptor of h must clear it from the order and from the groups, so that f no
// longer allows it when parsed.
TEST_F(PermissionDefinitionsTest, UnregisteringLeavesGroupsInPlace) {
  features[2].reset();  // h
  EXPECT_EQ("skpczltrwq", registeredLetters());
  EXPECT_EQ("cklpqrstwz", members('f'));
  EXPECT_FALSE(Permissions("f").isAllowed('h'));
  EXPECT_NE(nullptr, Permissions::lookupGroup('d'));
}

TEST_F(PermissionDefinitionsTest, NewLettersStandBeforeQAndNewGroupsExpand) {
  // The group u does not exist yet and is created by this call. The commas at both ends check that
  // empty names are kept.
  Permissions::registerPermission('y', "why", "u", ",a,");
  EXPECT_EQ("skpczlhtrwyq", registeredLetters());
  const Permissions::PermissionDefn* y = Permissions::lookupPermissionDefn('y');
  ASSERT_EQ(3u, y->paramNames.size());
  EXPECT_STREQ("", y->paramNames[0].c_str());
  EXPECT_STREQ("a", y->paramNames[1].c_str());
  EXPECT_STREQ("", y->paramNames[2].c_str());
  EXPECT_EQ("y", members('u'));
  EXPECT_TRUE(Permissions("u").isAllowed('y'));
  // A group letter stands for its members and gets no state of its own.
  EXPECT_FALSE(Permissions("u").isAllowed('u'));
  Permissions::unregisterPermission('y');
  EXPECT_EQ("", members('u'));
}

// With no q to stop at, the search for the insert position runs to the end of the list.
// Registering q again therefore puts it last, which restores the usual order.
TEST_F(PermissionDefinitionsTest, WithoutQNewLettersGoToTheEnd) {
  Permissions::unregisterPermission('q');
  Permissions::registerPermission('y', "why", nullptr, nullptr);
  EXPECT_EQ("skpczlhtrwy", registeredLetters());
  Permissions::unregisterPermission('y');
  Permissions::registerPermission('q', "again", "f", nullptr);
  EXPECT_EQ("skpczlhtrwq", registeredLetters());
  EXPECT_TRUE(Permissions("f").isAllowed('q'));
}

using PermissionDefinitionsDeathTest = PermissionDefinitionsTest;

// Death tests run the statement in a child process, so the registry here stays as it was. The
// patterns match the text of the failed check: s is already a letter, f is already a group, and a
// capital is out of range.
TEST_F(PermissionDefinitionsDeathTest, RefusesBadRegistrations) {
  EXPECT_DEATH(Permissions::registerPermission('s', "again", nullptr, nullptr),
               "lookupPermissionDefn");
  EXPECT_DEATH(Permissions::registerPermission('f', "group", nullptr, nullptr),
               "permissionGroupDefns");
  EXPECT_DEATH(Permissions::registerPermission('A', "capital", nullptr, nullptr), "minCode");
}
