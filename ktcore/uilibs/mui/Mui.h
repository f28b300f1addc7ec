// The toolkit's process-wide instance: layout metrics, the registry of top-level
// elements and the observers every one of them gets.
#ifndef MUI_MUI_H
#define MUI_MUI_H

#include <map>
#include <vector>

#include "plat/BoolParameter.h"

namespace mui {

class MuElement;
class MuObserver;

class Mui {
public:
  enum Metric {
    Spacing = 0,
    LabelGap,
    DialogMargin,
    FrameMargin,
    ButtonHeight,
    ButtonMinWidth,
    IconColumnWidth,
    SectionGap,
    MetricCount
  };

  // Keeps one top-level element registered with the installed instance while it lives.
  class Registration {
  public:
    explicit Registration(MuElement* element);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

  private:
    MuElement* element_;
  };

  Mui();
  virtual ~Mui();
  Mui(const Mui&) = delete;
  Mui& operator=(const Mui&) = delete;

  static void setInstance(Mui* instance);
  static Mui* instance();
  // Stores base (eighths of a millimetre) and converts it with the ppmm now in force.
  static void setMetrics(const int base[MetricCount]);
  // Eighths of a millimetre in pixels at the ppmm in force, rounded half away from zero.
  static int toPixels(int eighths);

  void registerElement(MuElement* element, bool add);
  // The registered top-level elements, oldest first (for inspecting every open dialog).
  std::vector<MuElement*> registeredElements() const;
  // Adds the observer to (or removes it from) every registered element and to those
  // registered later.
  void addObserver(MuObserver* observer, bool add);

private:
  std::map<int, MuElement*> registered_;
  std::vector<MuObserver*> observers_;
};

extern int baseMetrics[Mui::MetricCount];
extern int metrics[Mui::MetricCount];

// Declared for the record of layouts; nothing depends on its value.
extern plat::BoolParameter debugLayout;

}  // namespace mui

#endif
