// The information frame drawn: icon, message and link on the help background.
#include "WidgetFixture.h"

#include "mui/InfoFrame.h"
#include "mui/MuFrame.h"
#include "mui/mac/MuCommonMac.h"
#include "plat/resource.h"

#include <fstream>
#include <iterator>
#include <vector>

using namespace mui;

namespace {

// The application's own icon, read from the source tree.
class InfoFrameMac : public muitest::Widgets {
protected:
  InfoFrameMac() {
    static std::vector<unsigned char> png;
    if (png.empty()) {
      std::ifstream in(KT_SOURCE_DIR "/apps/wyxpermissionscreator/Resources/infoframe_warning.png",
                       std::ios::binary);
      png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (!png.empty()) plat::addResource("infoframe_warning.png", int(png.size()), png.data());
    }
  }
};

TEST_F(InfoFrameMac, ShowsIconMessageAndLinkAndHidesAgain) {
  fake::LinkLog links;
  InfoFrame info(main_, "info", &links, MuFrame::Plain);
  main_->setChildLayout(info.frame(), MuLayout::Natural | MuLayout::Start, 0);
  NSView* view = MuCommonMac::viewOf(info.frame(), true);
  EXPECT_TRUE([view isHidden]);
  info.setMessage(InfoFrame::Warning,
                  "The permissions are set by <b>policy</b> and cannot be changed here.",
                  "Learn more");
  show();
  EXPECT_FALSE([view isHidden]);
  EXPECT_GT(info.frame()->getSize().y, 20);
  EXPECT_GT(info.icon()->getSize().x, 0);
  screenshot("mui_infoframe");
  info.setMessage(InfoFrame::Warning, nullptr, nullptr);
  EXPECT_TRUE([view isHidden]);
}

}  // namespace
