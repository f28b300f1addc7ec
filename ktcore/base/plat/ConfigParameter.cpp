/*
 * Implements what parameters of every type share: membership in a configuration, descriptions,
 * flags, change receivers and logging. The values themselves are reached through virtual
 * functions, so copying and resetting here work on text and priorities without knowing the type. A
 * parameter links itself into a configuration when constructed and leaves it when destroyed.
 * Parameters and receivers list each other, and whichever side drops a link has to clear the
 * other's entry too.
 */
#include "plat/ConfigParameter.h"

#include <algorithm>

#include "loc/Localize.h"
#include "plat/Assert.h"
#include "plat/BinaryParameter.h"
#include "plat/Configuration.h"
#include "plat/DString.h"
#include "plat/LogSrc.h"

namespace plat {

namespace {

LogSrc configParamLog("ConfigParameter");

const char kNoPolicyFlag[] = "noPolicy";

// Removes one entry only, so a receiver that was added twice stays registered once.
void eraseOne(std::vector<ParameterChangedCallback*>& list, ParameterChangedCallback* cb) {
  auto it = std::find(list.begin(), list.end(), cb);
  if (it != list.end()) list.erase(it);
}

void eraseOne(std::vector<ConfigParameter*>& list, ConfigParameter* p) {
  auto it = std::find(list.begin(), list.end(), p);
  if (it != list.end()) list.erase(it);
}

String& currentOrigin() {
  // Never deleted, so the prefix is still usable while static objects are being destroyed.
  static String* prefix = new String("");
  return *prefix;
}

}  // namespace

LogSrc& ConfigParameter::log() { return configParamLog; }

// Saves the prefix in force and puts it back on destruction, so nested scopes work if they end in
// reverse order. A path of "a.cfg" gives the prefix "a.cfg: ".
ConfigParameter::ValueOrigin::ValueOrigin(const char* path) : previous_(currentOrigin()) {
  currentOrigin() = DString::format("%s: ", path);
}

ConfigParameter::ValueOrigin::~ValueOrigin() { currentOrigin() = previous_; }

const char* ConfigParameter::originPrefix() { return currentOrigin().c_str(); }

char* ConfigParameter::dupIfOwned(const char* s, bool owned) {
  return owned ? strDup(s) : const_cast<char*>(s);
}

ConfigParameter::ConfigParameter(const char* name, const char* desc, const char* locDesc,
                                 bool advanced, Configuration* conf)
    : owner_(nullptr),
      next_(nullptr),
      name_(name),
      desc_(desc),
      locDesc_(locDesc),
      advanced_(advanced),
      ownsStrings_(false) {
  PLAT_ASSERT(desc || locDesc);
  // The derived part is not constructed yet, so linking may store the pointer but must not call
  // virtual functions on it.
  linkInto(conf);
}

ConfigParameter::ConfigParameter(const ConfigParameter& other, Configuration* conf)
    : owner_(nullptr),
      next_(nullptr),
      name_(dupIfOwned(other.name_, other.ownsStrings_)),
      desc_(dupIfOwned(other.desc_, other.ownsStrings_)),
      locDesc_(dupIfOwned(other.locDesc_, other.ownsStrings_)),
      advanced_(other.advanced_),
      ownsStrings_(other.ownsStrings_),
      flags_(other.flags_) {
  linkInto(conf);
}

ConfigParameter::~ConfigParameter() {
  // owner_ is null when the configuration was cleared or destroyed first; there is then no list to
  // leave.
  if (owner_) owner_->unlink(this);
  // Runs once per registration, so a receiver added twice loses both of its back references.
  for (ParameterChangedCallback* cb : callbacks_) eraseOne(cb->observed_, this);
  if (ownsStrings_) {
    delete[] name_;
    delete[] desc_;
    delete[] locDesc_;
  }
}

void ConfigParameter::linkInto(Configuration* conf) {
  if (!conf) conf = Configuration::global();
  conf->link(this);
}

bool ConfigParameter::setParamInt(int, int) { return false; }

int ConfigParameter::getValueInt() const { return 0; }

String ConfigParameter::intToString(int value) const { return DString::format("%d", value); }

const char* ConfigParameter::getDescription() const {
  if (desc_) return desc_;
  return loc::translate(locDesc_, __FILE__, __LINE__, false);
}

bool ConfigParameter::isHidden() const {
  return advanced_ || dynamic_cast<const BinaryParameter*>(this) != nullptr;
}

void ConfigParameter::addFlags(const char* list) {
  if (list) addSplitToSet(list, flags_, ',');
}

bool ConfigParameter::hasFlag(const char* name) const { return flags_.count(String(name)) != 0; }

bool ConfigParameter::refusesPriority(int priority) const {
  // With the flag set, priority 10 is still accepted, while 30 and above are refused.
  return priority >= PolicyPriority && hasFlag(kNoPolicyFlag);
}

// With priorities 0 and 10 here and 0 and 30 in other, 10 is removed first, then 0 and 30 are set
// in ascending order. Each value goes through setParam and so through its checks.
void ConfigParameter::copyValuesFrom(const ConfigParameter& other) {
  if (&other == this) return;
  std::map<int, String> theirs = other.getValues();
  for (const auto& mine : getValues()) {
    if (!theirs.count(mine.first)) unsetParam(mine.first, true);
  }
  for (const auto& kv : theirs) setParam(kv.second.c_str(), kv.first);
}

bool ConfigParameter::resetToDefault(bool notify) {
  if (getPriority() == DefaultPriority) return false;
  // getValues returns a separate map, so removing values does not disturb the loop.
  for (const auto& kv : getValues()) {
    if (kv.first != DefaultPriority) unsetParam(kv.first, false);
  }
  // The removals above ask for no notification, so receivers hear of the reset once, when only the
  // default is left.
  if (notify) notifyChanged(DefaultPriority);
  return true;
}

void ConfigParameter::notifyDefault() {
  if (getPriority() == DefaultPriority) notifyChanged(DefaultPriority);
}

String ConfigParameter::getDefaultStr() const {
  std::map<int, String> sv = getValues();
  auto i = sv.find(DefaultPriority);
  PLAT_ASSERT(i != sv.end());
  return i->second;
}

void ConfigParameter::addCallback(ParameterChangedCallback* cb) {
  callbacks_.push_back(cb);
  cb->observed_.push_back(this);
}

void ConfigParameter::removeCallback(ParameterChangedCallback* cb) {
  auto it = std::find(callbacks_.begin(), callbacks_.end(), cb);
  if (it == callbacks_.end()) return;
  callbacks_.erase(it);
  eraseOne(cb->observed_, this);
}

void ConfigParameter::detachCallback(ParameterChangedCallback* cb) { eraseOne(callbacks_, cb); }

// Receivers are called in the order they were added.
void ConfigParameter::notifyChanged(int priority) {
  if (callbacks_.empty()) return;
  // A receiver may add or remove receivers (itself included): walk a copy and
  // skip those no longer registered; ones added meanwhile wait for the next change.
  std::vector<ParameterChangedCallback*> snapshot(callbacks_);
  for (ParameterChangedCallback* cb : snapshot) {
    if (std::find(callbacks_.begin(), callbacks_.end(), cb) == callbacks_.end()) continue;
    cb->parameterChanged(this, priority);
  }
}

void ConfigParameter::logSet(int priority) {
  // A parameter without an owner is still logged; only an owner can switch this off.
  if (owner_ && !owner_->getLogChanges()) return;
  int level = priority <= DefaultPriority ? LogSrc::Verbose : LogSrc::Debug;
  if (!log().isEnabled(level)) return;
  log().write(level, "set %s(%s) to %s, priority %d", name_, getTypeName(),
              getValueStrAt(priority).c_str(), priority);
}

void ConfigParameter::logUnset(int removed) {
  if (owner_ && !owner_->getLogChanges()) return;
  if (!log().isEnabled(LogSrc::Debug)) return;
  // Read after the removal, so the line shows the value that has taken over; callers must remove
  // the value before calling this.
  int now = getPriority();
  log().write(LogSrc::Debug, "unset %s(%s) priority %d, now %s, priority %d", name_, getTypeName(),
              removed, getValueStrAt(now).c_str(), now);
}

}  // namespace plat
