/*
 * Checks that feature letters exist just as long as their permission objects, and that the
 * shorthands "f" and "v" expand to the letters registered at that moment.
 */
#include <string>

#include <gtest/gtest.h>

#include "testing/useEnglish.h"

#include "chat/ChatPermission.h"
#include "ftCommon/FtPermission.h"
#include "ktauth/Permissions.h"
#include "testing/PermissionLetters.h"
#include "print/PrintPermission.h"
#include "screenrecorder/ScreenRecorderPermission.h"
#include "smisc/AudioPermission.h"
#include "smisc/ScreenBlankerPermission.h"

using ktauth::Permissions;

TEST(FeaturePermissions, RegisterWhileTheyLiveInTheApplicationsOrder) {
  kttest::useEnglish();
  EXPECT_EQ("skpcq", registeredLetters());
  {
    // The objects are declared in the order the next check expects: their letters z, l, h, t, r, w
    // appear between 'c' and 'q'.
    smisc::ScreenBlankerPermission z;
    smisc::AudioPermission l;
    chat::ChatPermission h;
    ftCommon::FtPermission t;
    print::PrintPermission r;
    screenrecorder::ScreenRecorderPermission w;
    EXPECT_EQ("skpczlhtrwq", registeredLetters());
    EXPECT_STREQ("Blank the screen while connected",
                 Permissions::lookupPermissionDefn('z')->description.c_str());
    EXPECT_STREQ("Hear audio from the desktop",
                 Permissions::lookupPermissionDefn('l')->description.c_str());
    EXPECT_STREQ("Transfer files in either direction",
                 Permissions::lookupPermissionDefn('t')->description.c_str());
    EXPECT_STREQ("EnableRemotePrinting",
                 Permissions::lookupPermissionDefn('r')->paramNames[0].c_str());

    // Normalizing replaces the shorthand by its letters in alphabetical order, eleven here.
    Permissions f("f");
    f.normalize();
    EXPECT_STREQ("chklpqrstwz", f.toString());
    // 'l' joins because its class passes "fdv"; 'z' and 'w' pass "fd" and stay out.
    Permissions v("v");
    v.normalize();
    EXPECT_STREQ("ls", v.toString());
  }
  // Leaving the block destroyed the objects, so "f" shrinks to five letters.
  EXPECT_EQ("skpcq", registeredLetters());
  Permissions f("f");
  f.normalize();
  EXPECT_STREQ("ckpqs", f.toString());
}
