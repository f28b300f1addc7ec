/*
 * Gives the base class the chat feature's letter, 'h', and its texts.
 */
#include "chat/ChatPermission.h"

#include "chat/chatTranslations.h"

static chat::TranslationsInit translationsInit;

namespace chat {

ChatPermission::ChatPermission()
    : ktauth::FeaturePermission('h', "chat_permission_desc", "fd", "EnableChat") {}

}  // namespace chat
