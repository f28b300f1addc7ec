/*
 * Converts layout metrics to pixels and keeps registered elements and observers in step, whichever
 * of the two arrives first. setInstance() has to come before instance() and before the first
 * Registration, whose constructor goes through it; a Registration's destructor accepts that the
 * instance is gone.
 */
#include "mui/Mui.h"

#include <algorithm>

#include "mui/MuElement.h"
#include "plat/Assert.h"
#include "plat/displayParams.h"

namespace mui {

// Indexed by Mui::Metric, so the order must match that enum; 16 stands for 2 mm.
int baseMetrics[Mui::MetricCount] = {16, 8, 16, 16, 48, 136, 32, 40};
int metrics[Mui::MetricCount];

plat::BoolParameter debugLayout("_DebugLayout", "", false, true);

static Mui* inst = nullptr;
static int nextId = 0;

// Passing the array to itself leaves the base values as they are and fills metrics from them.
Mui::Mui() { setMetrics(baseMetrics); }

Mui::~Mui() {
  // Dialogs that outlive the instance at exit must not reach it through the pointer.
  if (inst == this) inst = nullptr;
  observers_.clear();
  registered_.clear();
}

void Mui::setInstance(Mui* instance) {
  Mui* mui_ = instance;
  PLAT_ASSERT(mui_);
  inst = mui_;
}

Mui* Mui::instance() {
  Mui* mui = inst;
  PLAT_ASSERT(mui);
  return mui;
}

int Mui::toPixels(int eighths) {
  // Half a divisor is added away from zero because integer division truncates: a product of 12
  // gives 16 / 8 = 2, and -12 gives -2.
  long long p = (long long)eighths * plat::ppmm.getValue();
  return int(p >= 0 ? (p + 4) / 8 : (p - 4) / 8);
}

void Mui::setMetrics(const int base[MetricCount]) {
  for (int i = 0; i < MetricCount; i++) {
    baseMetrics[i] = base[i];
    metrics[i] = toPixels(base[i]);
  }
}

void Mui::registerElement(MuElement* element, bool add) {
  if (add) {
    // Rising keys make the map iterate in order of registration, which registeredElements() relies
    // on.
    registered_.insert(std::make_pair(nextId++, element));
    for (MuObserver* o : observers_) element->addObserver(o, true);
    return;
  }
  for (auto i = registered_.begin(); i != registered_.end(); ++i) {
    if (i->second == element) {
      registered_.erase(i);
      break;
    }
  }
  for (MuObserver* o : observers_) element->addObserver(o, false);
}

std::vector<MuElement*> Mui::registeredElements() const {
  std::vector<MuElement*> elements;
  elements.reserve(registered_.size());
  for (const auto& entry : registered_) elements.push_back(entry.second);
  return elements;
}

void Mui::addObserver(MuObserver* observer, bool add) {
  for (auto& entry : registered_) entry.second->addObserver(observer, add);
  if (add)
    observers_.push_back(observer);
  else
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

Mui::Registration::Registration(MuElement* element) : element_(element) {
  Mui::instance()->registerElement(element_, true);
}

Mui::Registration::~Registration() {
  // The registry went with a destroyed instance; there is nothing left to leave.
  if (inst) inst->registerElement(element_, false);
}

}  // namespace mui
