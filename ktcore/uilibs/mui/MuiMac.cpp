/*
 * Starts from the current base metrics, replaces four spacings and converts the whole set again.
 */
#include "mui/MuiMac.h"

namespace mui {

MuiMac::MuiMac() {
  int base[MetricCount];
  for (int i = 0; i < MetricCount; i++) base[i] = baseMetrics[i];
  base[Spacing] = 20;
  base[DialogMargin] = 32;
  base[FrameMargin] = 24;
  base[SectionGap] = 38;
  setMetrics(base);
}

}  // namespace mui
