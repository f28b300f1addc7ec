// The application's own interface images must decode, and each double-density file must be
// exactly twice its plain one, or named-image lookups at backing scale 2 fail.
#include <dirent.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ktutil/PngFile.h"

namespace {

// KT_SOURCE_DIR has to be a string literal, since the compiler joins it to the text after it. The
// images are read from the source tree, not from resources built into a program.
const char* const resourceDir = KT_SOURCE_DIR "/apps/wyxpermissionscreator/Resources";

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keys are file names without ".png", so the double of "user" is listed as "user@2x". A directory
// that cannot be opened gives an empty map, which the test refuses before it looks anything up.
std::map<std::string, rfb::Point> decodedSizes() {
  std::map<std::string, rfb::Point> sizes;
  DIR* dir = opendir(resourceDir);
  if (!dir) return sizes;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    // The length test keeps size() - 4 from wrapping below zero and asks for at least one
    // character before the extension. The entries "." and ".." drop out here too.
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
    std::vector<uint8_t> bytes = readFile(std::string(resourceDir) + "/" + name);
    ktutil::PngFile png(int(bytes.size()), bytes.data(), true, name.c_str());
    EXPECT_TRUE(png.getPf().equal(rfb::PixelFormat::argb8888LE())) << name;
    sizes[name.substr(0, name.size() - 4)] = png.getSize();
  }
  closedir(dir);
  return sizes;
}

}  // namespace

TEST(InterfaceImages, DecodeAndDoubleSizesMatch) {
  std::map<std::string, rfb::Point> sizes = decodedSizes();
  ASSERT_FALSE(sizes.empty()) << resourceDir;
  for (const char* name :
       {"entrydown", "entryup", "user", "group", "guest", "noguest", "global", "statusError",
        "statusQuestion", "statusWarning", "statusInfo", "infoframe_success", "infoframe_warning",
        "infoframe_error", "infoframe_locked", "infoframe_default", "infoframe_preference",
        "infoframe_notify", "wyxpermissionscreator"})
    EXPECT_TRUE(sizes.count(name)) << name;
  for (const auto& s : sizes) {
    const std::string& name = s.first;
    // Comparisons start from plain names: a 16 x 16 "user" needs a 32 x 32 "user@2x".
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "@2x") == 0) continue;
    auto twice = sizes.find(name + "@2x");
    // Has to be an ASSERT, because the lines below dereference the iterator.
    ASSERT_NE(sizes.end(), twice) << name;
    EXPECT_EQ(2 * s.second.x, twice->second.x) << name;
    EXPECT_EQ(2 * s.second.y, twice->second.y) << name;
  }
}
