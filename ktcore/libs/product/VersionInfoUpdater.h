// Rebuilds the product line, about markup, OS line and log banner in the
// current language whenever Locale changes.
#ifndef PRODUCT_VERSIONINFOUPDATER_H
#define PRODUCT_VERSIONINFOUPDATER_H

#include "plat/ParameterChangedCallback.h"
#include "plat/String.h"

namespace product {

class VersionInfoUpdater : public plat::ParameterChangedCallback {
public:
  // docVersion may be null: the build version's first field is used then.
  explicit VersionInfoUpdater(const char* docVersion);
  // Leaves Locale's callbacks, so that no change reaches a destroyed updater.
  ~VersionInfoUpdater() override;
  VersionInfoUpdater(const VersionInfoUpdater&) = delete;
  VersionInfoUpdater& operator=(const VersionInfoUpdater&) = delete;

  void parameterChanged(plat::ConfigParameter* parameter, int priority) override;

  // The acknowledgements address for a documentation version.
  static plat::String acknowledgementsLink(const char* docVersion);

private:
  plat::String docVersion_;
};

}  // namespace product

#endif
