#include "wyxpermissionscreator/Application.h"

#include "mui/mac/MuAutoHiderMac.h"
#include "mui/mac/MuButtonMac.h"
#include "mui/mac/MuCheckMac.h"
#include "mui/mac/MuChoiceMac.h"
#include "mui/mac/MuDialogMac.h"
#include "mui/mac/MuEditMac.h"
#include "mui/mac/MuFrameMac.h"
#include "mui/mac/MuImageMac.h"
#include "mui/mac/MuLayoutMac.h"
#include "mui/mac/MuLineMac.h"
#include "mui/mac/MuListMac.h"
#include "mui/mac/MuPagerMac.h"
#include "mui/mac/MuPopupMenuMac.h"
#include "mui/mac/MuScrollMac.h"
#include "mui/mac/MuSliderMac.h"
#include "mui/mac/MuSplitterMac.h"
#include "mui/mac/MuStaticMac.h"
#include "mui/mac/MuSuperboxMac.h"
#include "mui/mac/MuTextMac.h"

namespace wyxpermissionscreator {

void installCocoaWidgets() {
  mui::muAutoHiderFactory = &mui::MuAutoHiderMac::factory;
  mui::muButtonFactory = &mui::MuButtonMac::factory;  // link buttons too
  mui::muCheckFactory = &mui::MuCheckMac::factory;
  mui::muChoiceFactory = &mui::MuChoiceMac::factory;
  mui::muDialogFactory = &mui::MuDialogMac::factory;
  mui::muEditFactory = &mui::MuEditMac::factory;
  mui::muFrameFactory = &mui::MuFrameMac::factory;
  mui::muImageFactory = &mui::MuImageMac::factory;
  mui::muLayoutFactory = &mui::MuLayoutMac::factory;
  mui::muLineFactory = &mui::MuLineMac::factory;
  mui::muListFactory = &mui::MuListMac::factory;
  mui::muPagerFactory = &mui::MuPagerMac::factory;
  mui::muPopupMenuFactory = &mui::MuPopupMenuMac::factory;
  mui::muScrollFactory = &mui::MuScrollMac::factory;
  mui::muSliderFactory = &mui::MuSliderMac::factory;
  mui::muSplitterFactory = &mui::MuSplitterMac::factory;
  mui::muStaticFactory = &mui::MuStaticMac::factory;
  mui::muSuperboxFactory = &mui::MuSuperboxMac::factory;
  mui::muTextFactory = &mui::MuTextMac::factory;
}

}  // namespace wyxpermissionscreator
