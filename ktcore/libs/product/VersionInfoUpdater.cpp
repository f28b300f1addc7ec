/*
 * Builds the texts that show the product's version, legal notices and documentation link, and
 * keeps them in the shared ktutil::VersionInfo record. The constructor registers with
 * loc::localeParam and then calls parameterChanged itself, so the texts exist as soon as an
 * updater does; later calls come from the parameter. Each call rebuilds the texts from
 * info.version, info.buildVersion and docVersion_, so the two versions must be set before
 * construction. The banner comes last because it reuses the product line, the link and the OS
 * line.
 */
#include "product/VersionInfoUpdater.h"

#include <cstring>

#include "ktutil/VersionInfo.h"
#include "loc/Localize.h"
#include "loc/format.h"
#include "loc/localeParam.h"
#include "os/AppInfo.h"
#include "os/OsVersion.h"
#include "plat/DString.h"
#include "plat/LogDestFile.h"
#include "plat/Markup.h"
#include "product/productTranslations.h"

static product::TranslationsInit translationsInit;

namespace product {

namespace {
const char kArchitecture[] = "x64";
const char kDocSite[] = "https://docs.corvane.example";
const char kAckPath[] = "/docs/%s/foss.html";
const int kBannerWidth = 79;
const char* const kLegalKeys[] = {"product_copyright", "product_trademarks", "product_patents"};

const char* tr(const char* key) { return loc::translate(key, __FILE__, __LINE__, false); }

// Mmm dd yyyy hh:mm:ss, the day padded with a space below 10.
const char* buildStamp() { return __DATE__ " " __TIME__; }
}  // namespace

VersionInfoUpdater::VersionInfoUpdater(const char* docVersion) : docVersion_(docVersion) {
  loc::localeParam.addCallback(this);
  // parameterChanged looks at neither argument, so null and 0 will do.
  parameterChanged(nullptr, 0);
}

VersionInfoUpdater::~VersionInfoUpdater() { loc::localeParam.removeCallback(this); }

plat::String VersionInfoUpdater::acknowledgementsLink(const char* docVersion) {
  plat::DString link("%s", kDocSite);
  link.appendf(kAckPath, docVersion);
  return link.takeString();
}

void VersionInfoUpdater::parameterChanged(plat::ConfigParameter*, int) {
  ktutil::VersionInfo& info = ktutil::VersionInfo::get();

  info.productLine.clear();
  info.productLine.appendf("%s %s %s (%s)", os::AppInfo::getDisplayName(true), info.version.c_str(),
                           kArchitecture, buildStamp());
  // A day below 10 leaves two spaces in the build stamp; they become one here.
  info.productLine.replaceAll("  ", " ");

  plat::String docVersion(docVersion_);
  if (docVersion.isNull()) {
    const char* build = info.buildVersion.c_str();
    const char* dot = strchr(build, '.');
    docVersion = dot ? plat::String(build, int(dot - build)) : plat::String(build);
  }
  plat::String link = acknowledgementsLink(docVersion.c_str());

  plat::DString markup;
  for (const char* key : kLegalKeys) {
    plat::Markup::addDivStart(markup, plat::Markup::Paragraph::Left, nullptr);
    plat::Markup::addText(markup, tr(key));
    markup.append("</div>");
  }
  plat::DString escapedLink;
  // The link is escaped first because the format it goes into is markup, which is appended below
  // without further escaping.
  plat::Markup::addText(escapedLink, link.c_str());
  loc::FormatArg arg(escapedLink.c_str());
  loc::FormatArg* args = &arg;
  plat::DString infoDivs = loc::formatToNew(
      loc::translate("product_info_marked_up_fmt", __FILE__, __LINE__, true), args);
  markup.append(infoDivs.c_str());
  info.aboutMarkup.clear();
  info.aboutMarkup.append(markup.c_str());

  char machine[os::kMachineNameSize];
  os::getMachineName(machine);
  info.osLine.clear();
  info.osLine.appendf("OS: %s, %s", os::getOsDescription().c_str(), machine);

  info.banner.clear();
  info.banner.appendf("%s\n%s\n%s\n%s\n%s\n%s\n%s\n%s", info.productLine.c_str(),
                      tr("product_copyright"), tr("product_trademarks"), tr("product_patents"),
                      tr("product_further_info"), tr("product_ack_intro"), link.c_str(),
                      info.osLine.c_str());
  // The signs are replaced before wrapping: "(TM)" is wider than the sign it stands for and could
  // push a wrapped line past kBannerWidth.
  info.banner.replaceAll("\u00AE", "(R)");
  info.banner.replaceAll("\u00A9", "(C)");
  info.banner.replaceAll("\u2122", "(TM)");
  info.banner.wrap(kBannerWidth, 0);
  plat::LogDestFile::setBanner(info.banner.c_str());
}

}  // namespace product
