/*
 * Hands the letter r, a description key and "EnableRemotePrinting" to the base class constructor.
 */
#include "print/PrintPermission.h"

#include "print/printTranslations.h"

static print::TranslationsInit translationsInit;

namespace print {

PrintPermission::PrintPermission()
    : ktauth::FeaturePermission('r', "print_permission_desc", "fd", "EnableRemotePrinting") {}

}  // namespace print
