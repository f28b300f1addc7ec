// The base of every parameter: values per priority, descriptions, change receivers.
#ifndef PLAT_CONFIGPARAMETER_H
#define PLAT_CONFIGPARAMETER_H

#include <map>
#include <set>
#include <vector>

#include "plat/ParameterChangedCallback.h"
#include "plat/String.h"

namespace plat {

class Configuration;
class LogSrc;

// A parameter description given as a translation key rather than as text:
//   plat::StringParameter p("LogDir", plat::LocDesc("plat_param_logdir"), "");
struct LocDesc {
  explicit LocDesc(const char* k) : key(k) {}
  const char* key;
};

// A named setting holding one value per priority; the value in force is the
// one at the highest priority present. Priority 0 always holds the default.
class ConfigParameter {
public:
  static constexpr int DefaultPriority = 0;
  static constexpr int PreferencePriority = 10;
  static constexpr int PolicyPriority = 30;

  // conf null: "Global". desc or locDesc must be given; strings are borrowed.
  ConfigParameter(const char* name, const char* desc, const char* locDesc, bool advanced,
                  Configuration* conf);
  // For clone: name, descriptions, flags; no values, no callbacks.
  ConfigParameter(const ConfigParameter& other, Configuration* conf);
  virtual ~ConfigParameter();
  ConfigParameter(const ConfigParameter&) = delete;
  ConfigParameter& operator=(const ConfigParameter&) = delete;

  virtual bool setParam(const char* text, int priority) = 0;
  virtual void unsetParam(int priority, bool notify) = 0;
  virtual bool setParamInt(int value, int priority);
  virtual String getValueStr() const = 0;
  virtual int getValueInt() const;
  virtual int getPriority() const = 0;
  virtual bool hasPriority(int priority) const = 0;
  // Null when nothing is stored at exactly that priority.
  virtual String getValueStrAt(int priority) const = 0;
  virtual std::map<int, String> getValues() const = 0;
  virtual const char* getTypeName() const = 0;
  virtual ConfigParameter* clone(Configuration* conf) const = 0;
  virtual String intToString(int value) const;

  const char* getName() const { return name_; }
  const char* getDesc() const { return desc_; }
  const char* getLocDesc() const { return locDesc_; }
  // The literal description, else the translation of the key.
  const char* getDescription() const;
  bool isAdvanced() const { return advanced_; }
  // Listed by help only with "all": advanced or binary.
  bool isHidden() const;

  // name, descriptions (and an enumeration's names) become owned copies
  // freed with the parameter; for creators that hand over heap copies.
  void setOwnsStrings(bool owns) { ownsStrings_ = owns; }
  bool ownsStrings() const { return ownsStrings_; }

  // Comma-separated names, untrimmed; null adds nothing.
  void addFlags(const char* list);
  bool hasFlag(const char* name) const;
  const std::set<String>& getFlags() const { return flags_; }

  // Takes other's values as text; priorities other lacks are removed first.
  void copyValuesFrom(const ConfigParameter& other);
  bool resetToDefault(bool notify);
  void notifyDefault();
  String getDefaultStr() const;

  // Appends cb; cb runs its own update afterwards if it needs the value now.
  void addCallback(ParameterChangedCallback* cb);
  void removeCallback(ParameterChangedCallback* cb);
  const std::vector<ParameterChangedCallback*>& getCallbacks() const { return callbacks_; }

  // Null once the configuration was destroyed or cleared.
  Configuration* getOwner() const { return owner_; }
  // Next (older) parameter of the owner's list.
  ConfigParameter* getNext() const { return next_; }
  // The "ConfigParameter" log source, on which refused values are logged.
  static LogSrc& log();

  // While a configuration file is applied, the lines that refuse one of its
  // values name it. Files are applied on the main thread only.
  class ValueOrigin {
  public:
    explicit ValueOrigin(const char* path);
    ~ValueOrigin();
    ValueOrigin(const ValueOrigin&) = delete;
    ValueOrigin& operator=(const ValueOrigin&) = delete;

  private:
    String previous_;
  };
  // "<path>: " while a file is applied, else "": the start of a refusal line.
  static const char* originPrefix();

protected:
  // "noPolicy" parameters refuse policy priorities.
  bool refusesPriority(int priority) const;
  void logSet(int priority);
  void logUnset(int removed);
  // Calls every receiver; receivers may add or remove receivers meanwhile.
  void notifyChanged(int priority);
  static char* dupIfOwned(const char* s, bool owned);

private:
  friend class Configuration;
  friend class ParameterChangedCallback;
  void linkInto(Configuration* conf);
  void detachCallback(ParameterChangedCallback* cb);

  Configuration* owner_;
  ConfigParameter* next_;
  const char* name_;
  const char* desc_;
  const char* locDesc_;
  bool advanced_;
  bool ownsStrings_;
  std::set<String> flags_;
  std::vector<ParameterChangedCallback*> callbacks_;
};

}  // namespace plat

#endif
