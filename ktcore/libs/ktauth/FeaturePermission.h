// Base of the feature descriptors: registers a feature's permission letter for
// the descriptor's lifetime.
#ifndef KTAUTH_FEATUREPERMISSION_H
#define KTAUTH_FEATUREPERMISSION_H

namespace ktauth {

class FeaturePermission {
public:
  // descKey is translated in the language in force now; groups and paramNames
  // as for Permissions::registerPermission.
  FeaturePermission(char letter, const char* descKey, const char* groups, const char* paramNames);
  ~FeaturePermission();
  FeaturePermission(const FeaturePermission&) = delete;
  FeaturePermission& operator=(const FeaturePermission&) = delete;

  char getLetter() const { return letter; }

private:
  char letter;
};

}  // namespace ktauth

#endif
