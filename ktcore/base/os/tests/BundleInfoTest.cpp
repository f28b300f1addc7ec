// The check of the bundle's information file before Foundation reads it: the
// text forms the bundle reads pass, whatever their readers cannot take is
// refused with one error naming the file, and nothing reaches the readers'
// own complaints or exceptions.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "os/nsUtil.h"
#include "plat/Exception.h"
#include "testing/TempDir.h"

namespace {

const char kName[] = "Info-gnustep.plist";
const char kXml[] = "<?xml version=\"1.0\"?>\n";
const char kNoText[] = "it is binary data, not a text property list (XML or OpenStep)";
const char kNoDictionary[] = "it holds no property list dictionary";
const char kTooMany[] = "it holds more than the 4096 arrays and dictionaries allowed";

std::string repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// An OpenStep dictionary with levels arrays nested in its one value.
std::string nestedArrays(int levels) {
  return "{ a = " + repeated("(", levels) + repeated(")", levels) + "; }";
}

// The error the check gives for data as the information file, or "" for none.
std::string checked(const std::string& data) {
  kttest::TempDir dir("bundleinfo");
  {
    std::ofstream out(dir / kName, std::ios::binary);
    out << data;
  }
  try {
    os::checkBundleInfoAt(dir.path().c_str());
  } catch (const plat::Exception& e) {
    const std::string head = "Error reading \"" + dir / kName + "\": ";
    const std::string said = e.str();
    return said.compare(0, head.size(), head) == 0 ? said.substr(head.size()) : "other: " + said;
  } catch (...) {
    return "raised by a reader";
  }
  return "";
}

}  // namespace

// Information files as the build writes them and as people write them by hand
// pass. Binary forms, which the bundle does not read, are known by their first
// bytes and never reach a reader; text a reader raises on, fails on or would
// spend the stack or minutes on is refused.
TEST(BundleInfo, TextFormsTheBundleReadsPassAndWhatItsReadersCannotTakeIsRefused) {
  const std::string escapes = repeated("\\U0041", 1000);
  struct Case {
    const char* label;
    std::string data;
    std::string why;  // "" for none
  } cases[] = {
      {"as built",
       "{\n  CFBundleName = \"W\";\n  CFBundleExecutable = \"W\";\n  NSExecutable = \"W\";\n"
       "  CFBundleIdentifier = \"com.corvane.W\";\n  CFBundlePackageType = \"APPL\";\n}\n",
       ""},
      {"commented, its last semicolon left out",
       "// written by hand\n/* two\n lines */ { CFBundleName = W; Count = <*I5> }", ""},
      {"brackets and escapes in its strings",
       "{ CFBundleGetInfoString = \"(c) \\\"W\\\" {1} \\U00e9 \\\\\"; }", ""},
      {"XML with its document type",
       std::string(kXml) +
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n"
           "<dict>\n  <key>CFBundleName</key>\n  <string>W &amp; Caf\\U00e9 \xc3\xa9</string>\n"
           "  <!-- a comment -->\n  <key>List</key>\n  <array><integer>1</integer>"
           "<true/></array>\n</dict>\n</plist>\n",
       ""},
      {"XML in Latin-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<plist><dict><key>N</key>"
       "<string>Caf\xe9</string></dict></plist>",
       ""},
      {"XML in Windows-1252",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<plist><dict><key>N</key>"
       "<string>\x80 5</string></dict></plist>",
       ""},
      {"XML with many named entities",
       std::string(kXml) + "<plist><dict><key>a</key><string>" + repeated("&amp;", 10000) +
           "</string></dict></plist>",
       ""},
      {"as many arrays and dictionaries as allowed", nestedArrays(4095), ""},
      {"NUL bytes", std::string(3, '\0'), kNoText},
      {"serialised, counts asking for gigabytes",
       std::string(1, '\0') + std::string(72, '\6') + "?", kNoText},
      {"serialised, uniqued", std::string("\1\6\0\0\0\1", 6), kNoText},
      {"a binary property list", "bplist00\xd0\x08\0\0\0\0\0\0\1\1",
       "it is a binary property list, not a text property list (XML or OpenStep)"},
      {"XML, a tag that is no UTF-8", std::string(kXml) + "<plist><array><\xff/></array></plist>",
       kNoDictionary},
      {"XML, an entity that is no UTF-8",
       std::string(kXml) + "<plist><dict><key>a</key><string>&\xff;</string></dict></plist>",
       kNoDictionary},
      {"XML, a date that is none",
       std::string(kXml) + "<plist><dict><key>a</key><date>11111</date></dict></plist>",
       kNoDictionary},
      {"XML, a close without an open", std::string(kXml) + "</dict></array>", kNoDictionary},
      {"XML cut short", std::string(kXml) + "<plist><dict><key>a", kNoDictionary},
      {"OpenStep, a string that is no UTF-8", "{ a = \"\xff\xfe\"; }", kNoDictionary},
      {"OpenStep, a comment never closed", "{ a = b; /* ", kNoDictionary},
      {"OpenStep, a top level array", "( a, b )", kNoDictionary},
      {"UTF-16", std::string("\xff\xfe{\0}\0", 6), kNoDictionary},
      {"one array too many", nestedArrays(4096), kTooMany},
      {"deep in XML", std::string(kXml) + "<plist>" + repeated("<array>", 5000), kTooMany},
      {"deep, the brackets never closed", repeated("(", 100000), kTooMany},
      {"escapes that cost minutes in XML",
       std::string(kXml) + "<plist><dict><key>a</key><string>" + escapes + repeated("x", 200000) +
           "</string></dict></plist>",
       "it holds 1000 escapes (\\ or &#), more than the 162 allowed in a file of 206079 bytes"},
      {"an encoding that moves the markup",
       "<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><dict/></plist>",
       "it declares the encoding \"utf-16\"; the bundle reads UTF-8 or a one-byte encoding "
       "that keeps ASCII (ISO-8859, Windows-125x)"},
  };
  for (const Case& c : cases) EXPECT_EQ(checked(c.data), c.why) << c.label;
}
