/*
 * Hands the base class the letter 'w', a description key, the string "fd" and a parameter name;
 * adds no behaviour itself.
 */
#include "screenrecorder/ScreenRecorderPermission.h"

#include "screenrecorder/screenrecorderTranslations.h"

static screenrecorder::TranslationsInit translationsInit;

namespace screenrecorder {

ScreenRecorderPermission::ScreenRecorderPermission()
    : ktauth::FeaturePermission('w', "screenrecorder_permission_desc", "fd",
                                "SessionRecordEnable") {}

}  // namespace screenrecorder
