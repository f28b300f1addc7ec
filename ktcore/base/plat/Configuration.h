// Named groups of parameters, "Global" among them.
#ifndef PLAT_CONFIGURATION_H
#define PLAT_CONFIGURATION_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "plat/ConfigMap.h"
#include "plat/DString.h"
#include "plat/String.h"

namespace plat {

class BinaryParameter;
class BoolParameter;
class ConfigParameter;
class EnumParameter;
class IntParameter;
class ParameterAlias;
class S64Parameter;
class StringParameter;

// A named group of parameters, found and set by name without regard to case.
// "Global" holds every static parameter of the program.
class Configuration {
public:
  // The help printer handed to parseArgs: mode 0 plain, 1 "all", 2 "xml".
  typedef void (*HelpPrinter)(int mode, Configuration* conf);

  // A name/value store whose alias names migrateAliases rewrites.
  class AliasStore {
  public:
    virtual ~AliasStore() {}
    virtual bool get(const char* name, String& out) = 0;
    virtual void set(const char* name, const char* value) = 0;
    virtual void remove(const char* name) = 0;
  };

  explicit Configuration(const char* name, const char* descKey = nullptr);
  // Copies aliases, then clones every parameter (children included).
  Configuration(const Configuration& other);
  ~Configuration();
  Configuration& operator=(const Configuration&) = delete;
  Configuration& assign(const Configuration& other);

  // Releases the owned parameters and empties the list.
  void clear();

  // "Global", created on first use.
  static Configuration* global();

  // Takes ownership of a heap parameter constructed registered in this.
  void addParam(ConfigParameter* param);
  BoolParameter* addBoolParam(const char* name, const char* descKey, bool def,
                              bool advanced = false, const char* flags = nullptr);
  IntParameter* addIntParam(const char* name, const char* descKey, int def, bool advanced, int min,
                            int max, const char* flags = nullptr);
  StringParameter* addStringParam(const char* name, const char* descKey, const char* def,
                                  bool advanced = false, const char* flags = nullptr);
  EnumParameter* addEnumParam(const char* name, const char* descKey, const char* defaultName,
                              const char* const* names, bool advanced = false,
                              const char* flags = nullptr);
  BinaryParameter* addBinaryParam(const char* name, const char* descKey, int length,
                                  const unsigned char* data, bool advanced = false,
                                  const char* flags = nullptr);
  S64Parameter* addS64Param(const char* name, const char* descKey, int64_t def,
                            bool advanced = false, const char* flags = nullptr);

  // add: attach once; otherwise detach every occurrence.
  void addChild(Configuration* child, bool add = true);
  // Replaces an alias of that name; the alias object is not owned.
  void addAlias(const char* name, ParameterAlias* alias);

  // Aliases first, then the own parameters (the first namesake decides),
  // then the children. value may be null (a name alone).
  bool set(const char* name, const char* value, int priority);
  bool setN(const char* name, int length, const char* value, int priority);

  ConfigParameter* getParam(const char* name, bool recurse = true) const;
  // Throws plat::Exception "Parameter %s not found".
  ConfigParameter* getParamOrThrow(const char* name) const;
  // Not found: plat::Exception; another type: the plat::AssertionFail of "p".
  BoolParameter* getBoolParam(const char* name) const;
  IntParameter* getIntParam(const char* name) const;  // enumerations too
  StringParameter* getStringParam(const char* name) const;
  EnumParameter* getEnumParam(const char* name) const;
  BinaryParameter* getBinaryParam(const char* name) const;
  S64Parameter* getS64Param(const char* name) const;
  bool getBool(const char* name, bool def) const;

  void copyFrom(const Configuration& src, bool createMissing, bool recurse);
  void copyAliases(const Configuration& src);
  // Sets here every parameter of a whose namesake in b differs.
  void applyChanged(const Configuration& a, const Configuration& b);
  bool equalValues(const Configuration& other) const;
  // Names of a's parameters whose namesake in b differs, joined by ",".
  static DString changedNames(const Configuration& a, const Configuration& b);
  void valuesAtPriority(int priority, ConfigMap& out) const;
  void migrateAliases(AliasStore& store) const;
  // Every value in force with its origin, on the "Configuration" log source.
  void logAll() const;

  // Command line (ConfigurationArgs.cpp).
  bool setFromArg(const char* arg, int priority);
  bool parseArg(const char* const** pos);
  bool parseArgs(const char* const** pos, HelpPrinter help);
  static bool isHelpArg(const char* arg);
  void parseArgsOrThrow(const char* const* args, HelpPrinter help);

  // Help output (ConfigurationHelp.cpp).
  void printUsage(bool showAll, bool showDefaults);
  void printHelp(bool showAll, bool showDefaults, FILE* out, int width, int nameWidth);
  const char* getUsageText();

  const char* getName() const { return name_.c_str(); }
  const char* getDescKey() const { return descKey_; }
  // Newest parameter first; walk with ConfigParameter::getNext.
  ConfigParameter* firstParam() const { return params_; }
  const std::vector<Configuration*>& getChildren() const { return children_; }
  const std::map<String, ParameterAlias*, NoCaseLess>& getAliases() const { return aliases_; }
  bool getLogChanges() const { return logChanges_; }
  void setLogChanges(bool log) { logChanges_ = log; }

private:
  friend class ConfigParameter;
  void link(ConfigParameter* param);
  void unlink(ConfigParameter* param);
  void detachAll();
  ConfigParameter* ownParam(const char* name) const;

  String name_;
  const char* descKey_;
  ConfigParameter* params_;
  std::vector<Configuration*> children_;
  std::vector<std::shared_ptr<ConfigParameter> > owned_;
  std::map<String, ParameterAlias*, NoCaseLess> aliases_;
  bool logChanges_;
  // Aliases being expanded by set: a target naming one of them skips it.
  std::vector<const ParameterAlias*> expanding_;
};

}  // namespace plat

#endif
