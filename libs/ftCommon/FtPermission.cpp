/*
 * Hands the letter t, a description key and "ShareFiles" to the base class constructor.
 */
#include "ftCommon/FtPermission.h"

#include "ftCommon/ftCommonTranslations.h"

static ftCommon::TranslationsInit translationsInit;

namespace ftCommon {

FtPermission::FtPermission()
    : ktauth::FeaturePermission('t', "ft_permission_desc", "fd", "ShareFiles") {}

}  // namespace ftCommon
