// The letters this system registers: the built-in ones plus the six features'.
#ifndef TESTING_PERMISSIONLETTERS_H
#define TESTING_PERMISSIONLETTERS_H

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/useEnglish.h"

#include "ktauth/FeaturePermission.h"
#include "ktauth/Permissions.h"

// The registered letters in the registry's order.
inline std::string registeredLetters() {
  std::string out;
  // One character is appended per definition with no separator, so a letter registered twice would
  // show up twice.
  for (const ktauth::Permissions::PermissionDefn* d : ktauth::Permissions::getPermissionDefns())
    out += d->letter;
  return out;
}

// Keeps one FeaturePermission per table row alive while a test body runs, so each test gets fresh
// objects instead of sharing them.
class SystemLetters : public ::testing::Test {
protected:
  void SetUp() override {
    // Done before any permission object is made, so the language is already chosen when their
    // description keys are handed over.
    kttest::useEnglish();
    static const struct {
      char letter;
      const char* key;
      const char* groups;
      const char* params;
    } kFeatures[] = {
        {'z', "smisc_privacymode_screenblanker_permission_desc", "fd", "BlankScreen"},
        {'l', "ktauth_permissions_listen_desc", "fdv", "AudioEnable"},
        {'h', "chat_permission_desc", "fd", "EnableChat"},
        {'t', "ft_permission_desc", "fd", "ShareFiles"},
        {'r', "print_permission_desc", "fd", "EnableRemotePrinting"},
        {'w', "screenrecorder_permission_desc", "fd", "SessionRecordEnable"},
    };
    // Construction follows the table, z first and w last.
    for (const auto& f : kFeatures)
      features.emplace_back(new ktauth::FeaturePermission(f.letter, f.key, f.groups, f.params));
  }
  // Popping from the back destroys the newest object first, the reverse of SetUp; clearing the
  // vector would leave that order to the library.
  void TearDown() override {
    while (!features.empty()) features.pop_back();
  }

  std::vector<std::unique_ptr<ktauth::FeaturePermission>> features;
};

#endif
