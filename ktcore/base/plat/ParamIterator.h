// A walk over a configuration's parameters.
#ifndef PLAT_PARAMITERATOR_H
#define PLAT_PARAMITERATOR_H

#include <deque>

namespace plat {

class ConfigParameter;
class Configuration;

// Walks a configuration's parameters in list order; when recursing, the
// children follow breadth-first.
//   for (plat::ParamIterator i(conf, true); i.param(); i.next()) ...
class ParamIterator {
public:
  ParamIterator(const Configuration* conf, bool recurse);

  ConfigParameter* param() const { return current_; }
  ConfigParameter* operator->() const { return current_; }
  const Configuration* configuration() const { return conf_; }
  bool atEnd() const { return current_ == nullptr; }
  void next();

private:
  void enter(const Configuration* conf);
  void skipEmpty();

  std::deque<const Configuration*> queue_;
  ConfigParameter* current_;
  const Configuration* conf_;
  bool recurse_;
};

}  // namespace plat

#endif
