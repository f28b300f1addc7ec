/*
 * Gives the base class the listen letter; "fdv" makes it part of what "v" expands to as well.
 */
#include "smisc/AudioPermission.h"

#include "smisc/smiscTranslations.h"

#include "ktauth/Permissions.h"

static smisc::TranslationsInit translationsInit;

namespace smisc {

AudioPermission::AudioPermission()
    : ktauth::FeaturePermission(ktauth::Permissions::listen, "ktauth_permissions_listen_desc",
                                "fdv", "AudioEnable") {}

}  // namespace smisc
