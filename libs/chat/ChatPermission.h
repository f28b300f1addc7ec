// The permission letter of this feature, registered while the object lives.
#ifndef CHAT_CHATPERMISSION_H
#define CHAT_CHATPERMISSION_H

#include "ktauth/FeaturePermission.h"

namespace chat {

class ChatPermission : public ktauth::FeaturePermission {
public:
  ChatPermission();
};

}  // namespace chat

#endif
