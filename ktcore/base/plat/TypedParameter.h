// The typed value store shared by the parameter classes.
#ifndef PLAT_TYPEDPARAMETER_H
#define PLAT_TYPEDPARAMETER_H

#include <cstring>
#include <map>

#include "plat/ConfigParameter.h"
#include "plat/MBuf.h"
#include "plat/String.h"

namespace plat {

// Value equality of the typed store.
inline bool sameParamValue(bool a, bool b) { return a == b; }
inline bool sameParamValue(int a, int b) { return a == b; }
inline bool sameParamValue(const String& a, const String& b) {
  if (!a.buf || !b.buf) return a.buf == b.buf;
  return std::strcmp(a.buf, b.buf) == 0;
}
// The wipe flag is not compared.
inline bool sameParamValue(const MBuf<unsigned char>& a, const MBuf<unsigned char>& b) {
  return a.size == b.size && (a.size == 0 || std::memcmp(a.data, b.data, size_t(a.size)) == 0);
}

// One value of type T per priority.
template <class T>
class TypedParameter : public ConfigParameter {
public:
  void unsetParam(int priority, bool notify) override;
  String getValueStr() const override { return valueText(inForce()); }
  int getPriority() const override { return values_.rbegin()->first; }
  bool hasPriority(int priority) const override { return values_.count(priority) != 0; }
  String getValueStrAt(int priority) const override;
  std::map<int, String> getValues() const override;

  // The value at the highest stored priority.
  const T& inForce() const { return values_.rbegin()->second; }
  const std::map<int, T>& storedValues() const { return values_; }

protected:
  // Stores the default at priority 0: no range check, no message, no callback.
  TypedParameter(const char* name, const char* desc, const char* locDesc, bool advanced,
                 Configuration* conf, const T& def)
      : ConfigParameter(name, desc, locDesc, advanced, conf) {
    values_.emplace(DefaultPriority, def);
  }
  TypedParameter(const TypedParameter& other, Configuration* conf)
      : ConfigParameter(other, conf), values_(other.values_) {}

  // The typed store shared by every value type.
  bool setValue(const T& v, int priority);

  // Text of getValueStr and getValues.
  virtual String valueText(const T& v) const = 0;
  // Text of getValueStrAt and of the change messages.
  virtual String valueTextAt(const T& v) const { return valueText(v); }

  std::map<int, T> values_;
};

template <class T>
bool TypedParameter<T>::setValue(const T& v, int priority) {
  if (refusesPriority(priority)) return false;
  auto it = values_.find(priority);
  if (it != values_.end()) {
    if (sameParamValue(it->second, v)) return true;
    values_.erase(it);
  }
  values_.emplace(priority, v);  // a copy; a buffer keeps the wipe flag of v
  logSet(priority);
  notifyChanged(priority);
  return true;
}

template <class T>
void TypedParameter<T>::unsetParam(int priority, bool notify) {
  if (priority == DefaultPriority) return;
  auto it = values_.find(priority);
  if (it == values_.end()) return;
  values_.erase(it);
  logUnset(priority);
  if (notify) notifyChanged(priority);
}

template <class T>
String TypedParameter<T>::getValueStrAt(int priority) const {
  auto it = values_.find(priority);
  if (it == values_.end()) return String();
  return valueTextAt(it->second);
}

template <class T>
std::map<int, String> TypedParameter<T>::getValues() const {
  std::map<int, String> out;
  for (const auto& kv : values_) out.emplace(kv.first, valueText(kv.second));
  return out;
}

}  // namespace plat

#endif
