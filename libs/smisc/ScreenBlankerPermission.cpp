/*
 * Describes the letter 'z' to the base class; without 'v' in "fd", view-only expansion leaves it
 * out.
 */
#include "smisc/ScreenBlankerPermission.h"

#include "smisc/smiscTranslations.h"

static smisc::TranslationsInit translationsInit;

namespace smisc {

ScreenBlankerPermission::ScreenBlankerPermission()
    : ktauth::FeaturePermission('z', "smisc_privacymode_screenblanker_permission_desc", "fd",
                                "BlankScreen") {}

}  // namespace smisc
