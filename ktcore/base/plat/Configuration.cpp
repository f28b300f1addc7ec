/*
 * Keeps a named set of parameters in a linked list threaded through the parameters themselves,
 * with child configurations and aliases beside it. Parameters link themselves in from their
 * constructors; addParam adds only ownership, so the list can also hold parameters that live
 * elsewhere. Writes by name go through set, which tries aliases, then the own list, then the
 * children, while lookups ignore aliases. Copying and comparing walk one configuration with
 * ParamIterator and look each name up in the other.
 */
#include "plat/Configuration.h"

#include <algorithm>

#include "plat/Assert.h"
#include "plat/BinaryParameter.h"
#include "plat/BoolParameter.h"
#include "plat/ConfigParameter.h"
#include "plat/EnumParameter.h"
#include "plat/IntParameter.h"
#include "plat/LogSrc.h"
#include "plat/ParamIterator.h"
#include "plat/ParameterAlias.h"
#include "plat/S64Parameter.h"
#include "plat/StringParameter.h"
#include "plat/platTranslations.h"

namespace plat {

namespace {

TranslationsInit platTranslationsInit;
LogSrc configLog("Configuration");

const char kGlobalName[] = "Global";
const char kGlobalDescKey[] = "plat_configuration_global_params";

template <class P>
P* typedParam(const Configuration& conf, const char* name) {
  // A missing name throws in getParamOrThrow; a parameter of another type gives null here and
  // fails the check.
  P* p = dynamic_cast<P*>(conf.getParamOrThrow(name));
  PLAT_CHECK(p);
  return p;
}

// Compares the text in force and not its priority: the same text set as preference on one side and
// as policy on the other counts as equal.
bool sameValueInForce(const ConfigParameter& a, const ConfigParameter& b) {
  return a.getValueStr() == b.getValueStr();
}

}  // namespace

Configuration::Configuration(const char* name, const char* descKey)
    : name_(name), descKey_(descKey), params_(nullptr), logChanges_(true) {}

// The copy gets no children of its own: the recursive copyFrom puts clones of their parameters
// directly into this configuration. Change logging starts switched on, whatever other has.
Configuration::Configuration(const Configuration& other)
    : name_(other.name_), descKey_(other.descKey_), params_(nullptr), logChanges_(true) {
  copyAliases(other);
  copyFrom(other, true, true);
}

// Merges rather than replaces: parameters and aliases that other lacks stay as they are.
Configuration& Configuration::assign(const Configuration& other) {
  copyAliases(other);
  copyFrom(other, true, true);
  return *this;
}

Configuration::~Configuration() {
  // Must come before owned_ is emptied: the destructors then find a null owner and do not search a
  // list whose members are being deleted.
  detachAll();
  owned_.clear();
}

Configuration* Configuration::global() {
  // Built on first use, so parameters that are static objects in other source files can link
  // themselves in whatever the order of initialization.
  static Configuration conf(kGlobalName, kGlobalDescKey);
  return &conf;
}

// Parameters owned elsewhere survive but lose their owner; children and aliases are kept.
void Configuration::clear() {
  detachAll();
  owned_.clear();
}

void Configuration::link(ConfigParameter* param) {
  param->owner_ = this;
  // Added at the head, so of two parameters with the same name the newer one is found first.
  param->next_ = params_;
  params_ = param;
}

void Configuration::unlink(ConfigParameter* param) {
  // p points at the link that leads to the current parameter, so removing the head needs no
  // special case.
  for (ConfigParameter** p = &params_; *p; p = &(*p)->next_) {
    if (*p == param) {
      *p = param->next_;
      break;
    }
  }
  param->owner_ = nullptr;
  param->next_ = nullptr;
}

// Parameters outliving their place in the list must not reach back into it.
void Configuration::detachAll() {
  ConfigParameter* p = params_;
  params_ = nullptr;
  while (p) {
    ConfigParameter* next = p->next_;
    p->owner_ = nullptr;
    p->next_ = nullptr;
    p = next;
  }
}

// Takes ownership of a heap-allocated parameter. It does not link it, since the parameter's
// constructor has done that; passing the same pointer twice would delete it twice.
void Configuration::addParam(ConfigParameter* param) {
  owned_.push_back(std::shared_ptr<ConfigParameter>(param));
}

BoolParameter* Configuration::addBoolParam(const char* name, const char* descKey, bool def,
                                           bool advanced, const char* flags) {
  // Passing this as the configuration links the parameter here instead of into the global one.
  BoolParameter* p = new BoolParameter(name, LocDesc(descKey), def, advanced, this, flags);
  addParam(p);
  return p;
}

IntParameter* Configuration::addIntParam(const char* name, const char* descKey, int def,
                                         bool advanced, int min, int max, const char* flags) {
  IntParameter* p = new IntParameter(name, LocDesc(descKey), def, advanced, this, min, max, flags);
  addParam(p);
  return p;
}

StringParameter* Configuration::addStringParam(const char* name, const char* descKey,
                                               const char* def, bool advanced, const char* flags) {
  StringParameter* p = new StringParameter(name, LocDesc(descKey), def, advanced, this, flags);
  addParam(p);
  return p;
}

EnumParameter* Configuration::addEnumParam(const char* name, const char* descKey,
                                           const char* defaultName, const char* const* names,
                                           bool advanced, const char* flags) {
  EnumParameter* p =
      new EnumParameter(name, LocDesc(descKey), defaultName, names, advanced, this, flags);
  addParam(p);
  return p;
}

BinaryParameter* Configuration::addBinaryParam(const char* name, const char* descKey, int length,
                                               const unsigned char* data, bool advanced,
                                               const char* flags) {
  BinaryParameter* p =
      new BinaryParameter(name, LocDesc(descKey), length, data, advanced, this, flags);
  addParam(p);
  return p;
}

S64Parameter* Configuration::addS64Param(const char* name, const char* descKey, int64_t def,
                                         bool advanced, const char* flags) {
  S64Parameter* p = new S64Parameter(name, LocDesc(descKey), def, advanced, this, flags);
  addParam(p);
  return p;
}

// Children are borrowed pointers. Adding one that is present changes nothing, and removing one
// that is absent is harmless.
void Configuration::addChild(Configuration* child, bool add) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (add) {
    if (it == children_.end()) children_.push_back(child);
    return;
  }
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Configuration::addAlias(const char* name, ParameterAlias* alias) {
  // emplace would keep an existing entry, so the old alias has to go first for the new one to
  // replace it.
  aliases_.erase(name);
  aliases_.emplace(String(name), alias);
}

// Searches this configuration only, without children or aliases, in time linear in the number of
// parameters.
ConfigParameter* Configuration::ownParam(const char* name) const {
  for (ConfigParameter* p = params_; p; p = p->next_) {
    if (namesEqual(p->getName(), name)) return p;
  }
  return nullptr;
}

// Returns whether some parameter or alias accepted the value. A name that is an alias is not tried
// as a parameter as well, unless that alias is already being expanded.
bool Configuration::set(const char* name, const char* value, int priority) {
  auto a = aliases_.find(name);
  if (a != aliases_.end() &&
      std::find(expanding_.begin(), expanding_.end(), a->second) == expanding_.end()) {
    ConfigMap out;
    if (!a->second->expand(name, value, out)) return false;
    // An expansion to nothing counts as success: the alias accepted the value and there is nothing
    // to set.
    if (out.empty()) return true;
    // An alias that names itself (directly or through others) would recurse
    // without end; while it is being expanded its name reaches the parameters.
    expanding_.push_back(a->second);
    bool any = false;
    try {
      for (const auto& kv : out) {
        // One accepted target is enough for success; the remaining targets are still tried after a
        // refusal.
        if (set(kv.first.c_str(), kv.second.c_str(), priority)) any = true;
      }
    } catch (...) {
      // Without this, an exception would leave the alias marked as being expanded, and later calls
      // would bypass it.
      expanding_.pop_back();
      throw;
    }
    expanding_.pop_back();
    return any;
  }
  // The own parameter's answer is final: when it refuses the value, children with a parameter of
  // that name are not tried.
  if (ConfigParameter* p = ownParam(name)) return p->setParam(value, priority);
  for (Configuration* child : children_) {
    // A child's false means either unknown or refused, so the search goes on to the next child in
    // both cases.
    if (child->set(name, value, priority)) return true;
  }
  return false;
}

// For a name that is part of a longer text: "Port=80" with length 4 sets Port.
bool Configuration::setN(const char* name, int length, const char* value, int priority) {
  String n(name, length);
  return set(n.c_str(), value, priority);
}

// Depth first: a child's whole subtree is searched before the next child, and the own list comes
// before both.
ConfigParameter* Configuration::getParam(const char* name, bool recurse) const {
  if (ConfigParameter* p = ownParam(name)) return p;
  if (!recurse) return nullptr;
  for (Configuration* child : children_) {
    if (ConfigParameter* p = child->getParam(name, true)) return p;
  }
  return nullptr;
}

ConfigParameter* Configuration::getParamOrThrow(const char* name) const {
  ConfigParameter* p = getParam(name, true);
  if (!p) throw Exception(0, "Parameter %s not found", name);
  return p;
}

BoolParameter* Configuration::getBoolParam(const char* name) const {
  return typedParam<BoolParameter>(*this, name);
}

IntParameter* Configuration::getIntParam(const char* name) const {
  return typedParam<IntParameter>(*this, name);
}

StringParameter* Configuration::getStringParam(const char* name) const {
  return typedParam<StringParameter>(*this, name);
}

EnumParameter* Configuration::getEnumParam(const char* name) const {
  return typedParam<EnumParameter>(*this, name);
}

BinaryParameter* Configuration::getBinaryParam(const char* name) const {
  return typedParam<BinaryParameter>(*this, name);
}

S64Parameter* Configuration::getS64Param(const char* name) const {
  return typedParam<S64Parameter>(*this, name);
}

bool Configuration::getBool(const char* name, bool def) const {
  try {
    return getBoolParam(name)->getValue();
  } catch (Exception&) {
    // A missing parameter ends here, because getParamOrThrow reports it by throwing Exception.
    return def;
  }
}

void Configuration::copyFrom(const Configuration& src, bool createMissing, bool recurse) {
  for (ParamIterator i(&src, recurse); i.param(); i.next()) {
    // With recurse, a match may be a parameter of one of this configuration's children, which is
    // then updated in place.
    ConfigParameter* mine = getParam(i->getName(), recurse);
    if (mine)
      mine->copyValuesFrom(*i.param());
    else if (createMissing)
      addParam(i->clone(this));
  }
}

void Configuration::copyAliases(const Configuration& src) {
  for (const auto& kv : src.aliases_) {
    // An alias already present under the name is kept. The pointer is shared, so the alias object
    // must outlive both configurations.
    if (!aliases_.count(kv.first)) aliases_.emplace(kv.first, kv.second);
  }
}

// Carries over to this configuration what a has changed against b. If Port is 81 at priority 10 in
// a and 80 in b, Port is set to 81 at priority 10 here. Names unknown to b are skipped.
void Configuration::applyChanged(const Configuration& a, const Configuration& b) {
  for (ParamIterator i(&a, true); i.param(); i.next()) {
    ConfigParameter* q = b.getParam(i->getName(), true);
    if (q && !sameValueInForce(*i.param(), *q))
      set(i->getName(), i->getValueStr().c_str(), i->getPriority());
  }
}

// Checks in one direction only: a name missing from other makes the result false, but extra
// parameters in other go unnoticed.
bool Configuration::equalValues(const Configuration& other) const {
  for (ParamIterator i(this, true); i.param(); i.next()) {
    ConfigParameter* q = other.getParam(i->getName(), true);
    if (!q || !sameValueInForce(*i.param(), *q)) return false;
  }
  return true;
}

DString Configuration::changedNames(const Configuration& a, const Configuration& b) {
  DString names;
  bool first = true;
  for (ParamIterator i(&a, true); i.param(); i.next()) {
    ConfigParameter* q = b.getParam(i->getName(), true);
    // A name that b lacks is not reported, whereas equalValues treats it as a difference.
    if (!q || sameValueInForce(*i.param(), *q)) continue;
    if (!first) names.append(",");
    names.append(i->getName());
    first = false;
  }
  return names;
}

// The stored text (a binary value as hex, not the "<binary>" of the messages),
// so that a listing written back loses nothing.
void Configuration::valuesAtPriority(int priority, ConfigMap& out) const {
  for (ParamIterator i(this, true); i.param(); i.next()) {
    if (!i->hasPriority(priority)) continue;
    std::map<int, String> values = i->getValues();
    // Entries already in out stay unless a name matches without regard to case; the last parameter
    // visited then wins.
    out[String(i->getName())] = values[priority];
  }
}

// Rewrites stored settings from alias names to the names they expand to. Each configuration
// handles its own aliases before its children do theirs on the same store.
void Configuration::migrateAliases(AliasStore& store) const {
  for (const auto& kv : aliases_) {
    String value;
    if (!store.get(kv.first.c_str(), value)) continue;
    ConfigMap out;
    if (kv.second->expand(kv.first.c_str(), value.c_str(), out)) {
      for (const auto& target : out) {
        String existing;
        // A value already stored under the target name takes precedence over the one derived from
        // the alias.
        if (!store.get(target.first.c_str(), existing))
          store.set(target.first.c_str(), target.second.c_str());
      }
    }
    // Reached even when expand returns false, so the alias entry leaves the store in either case.
    store.remove(kv.first.c_str());
  }
  for (Configuration* child : children_) child->migrateAliases(store);
}

namespace {

// Where the value in force came from, and the level logAll writes it at.
String originOf(const ConfigParameter& p, int* level) {
  int prio = p.getPriority();
  *level = LogSrc::Info;
  // Covers 30 and everything above it, while a value at 20 falls through to "Priority 20".
  if (prio >= ConfigParameter::PolicyPriority)
    return String(p.hasPriority(ConfigParameter::PreferencePriority)
                      ? "Policy overriding preference"
                      : "Policy");
  if (prio == ConfigParameter::DefaultPriority) {
    *level = LogSrc::Debug;
    return String("Default");
  }
  if (prio == ConfigParameter::PreferencePriority) return String("Preference");
  return DString::format("Priority %d", prio);
}

}  // namespace

void Configuration::logAll() const {
  std::vector<ConfigParameter*> params;
  for (ParamIterator i(this, true); i.param(); i.next()) {
    // Names that start with an underscore are left out of the listing.
    if (i->getName()[0] != '_') params.push_back(i.param());
  }
  NoCaseLess less;
  std::stable_sort(params.begin(), params.end(), [&less](ConfigParameter* a, ConfigParameter* b) {
    // Higher priorities come first, so policies precede preferences and defaults come after both;
    // names decide within one priority.
    if (a->getPriority() != b->getPriority()) return a->getPriority() > b->getPriority();
    return less(a->getName(), b->getName());
  });
  for (ConfigParameter* p : params) {
    int level;
    String origin = originOf(*p, &level);
    // Defaults are written at Debug, so at the Info level the listing shows only values that were
    // set.
    if (!configLog.isEnabled(level)) continue;
    configLog.write(level, "%s=%s (%s)", p->getName(), p->getValueStrAt(p->getPriority()).c_str(),
                    origin.c_str());
  }
}

}  // namespace plat
