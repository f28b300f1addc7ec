// The help printer of the command line: banner and usage, or the XML
// description of every parameter; it ends the process.
#ifndef KTUTIL_HELP_H
#define KTUTIL_HELP_H

namespace plat {
class Configuration;
}

namespace ktutil {

enum HelpMode { HelpPlain = 0, HelpAll = 1, HelpXml = 2 };

// conf null: "Global". Exits with status 0, or 1 when the help could not be
// written whole.
[[noreturn]] void printUsageAndExit(int mode, plat::Configuration* conf);
void printBanner();
void printXmlConfig(plat::Configuration* conf);

}  // namespace ktutil

#endif
