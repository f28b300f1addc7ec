/*
 * Steps through a configuration's parameters and, when recursing, those of its descendants, level
 * by level through a queue.
 */
#include "plat/ParamIterator.h"

#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"

namespace plat {

ParamIterator::ParamIterator(const Configuration* conf, bool recurse)
    : current_(nullptr), conf_(nullptr), recurse_(recurse) {
  if (!conf) return;
  enter(conf);
  skipEmpty();
}

void ParamIterator::enter(const Configuration* conf) {
  conf_ = conf;
  current_ = conf->firstParam();
  if (recurse_) {
    for (const Configuration* child : conf->getChildren()) queue_.push_back(child);
  }
}

void ParamIterator::skipEmpty() {
  // Loops because a queued configuration may have no parameters itself; enter still queues its
  // children.
  while (!current_ && !queue_.empty()) {
    const Configuration* conf = queue_.front();
    queue_.pop_front();
    enter(conf);
  }
}

void ParamIterator::next() {
  if (current_) current_ = current_->getNext();
  skipEmpty();
}

}  // namespace plat
