// Buttons and frames of the Cocoa back end on a real display: titles, mnemonics, bezels and
// insets, state images, the link button's keys, frame sizes, lines and backgrounds.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "testing/mui/FakePlatform.h"
#include "MacTestSupport.h"
#include "mui/MuButton.h"
#include "mui/MuFrame.h"
#include "mui/mac/MuButtonHyperlinkMac.h"
#include "mui/mac/MuButtonMac.h"
#include "mui/mac/MuCommonMac.h"
#include "mui/mac/MuFrameMac.h"
#include "mui/mac/MuLayoutMac.h"
#include "os/nsUtil.h"
#include "rfb/ManagedPixelBuffer.h"
#include "testing/gui/GuiCapture.h"
#include "testing/gui/TestWindow.h"
#include "ui/FlippedViews.h"

using namespace mui;

namespace {

std::unique_ptr<rfb::ManagedPixelBuffer> solid(int w, int h, uint8_t grey) {
  auto pb = std::make_unique<rfb::ManagedPixelBuffer>(rfb::PixelFormat::argb8888LE(),
                                                      rfb::Rect(0, 0, w, h));
  int stride = 0;
  uint8_t* p = pb->getPixelsRW(pb->getRect(), &stride);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = p + (size_t(y) * stride + x) * 4;
      q[0] = q[1] = q[2] = grey;
      q[3] = 255;
    }
  return pb;
}

// What the process writes to standard error while one exists (GNUstep's warnings).
class StderrCapture {
public:
  StderrCapture() : file_(tmpfile()), saved_(dup(STDERR_FILENO)) {
    fflush(stderr);
    dup2(fileno(file_), STDERR_FILENO);
  }
  ~StderrCapture() {
    restore();
    fclose(file_);
  }
  std::string text() {
    restore();
    std::string out;
    rewind(file_);
    for (int c; (c = fgetc(file_)) != EOF;) out += char(c);
    return out;
  }

private:
  void restore() {
    if (saved_ < 0) return;
    fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  FILE* file_;
  int saved_;
};

class Widgets : public ::testing::Test {
protected:
  Widgets() : dialog(fake::FakeToolkit::dialog("dlg", 400, 300)) {
    muButtonFactory = &MuButtonMac::factory;
    muFrameFactory = &MuFrameMac::factory;
    muLayoutFactory = &MuLayoutMac::factory;
  }
  MuButtonMac* push(const char* label, unsigned flags = 0, int style = MuButton::Normal) {
    return static_cast<MuButtonMac*>(MuButton::create(dialog.get(), "b", label, style, flags, 1));
  }
  static std::string title(MuButtonMac* b) { return os::nsStringToUtf8([b->view() title]); }

  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog;
};

TEST_F(Widgets, PushButtonTitleDropsTheMnemonicMarkerAndTakesItsKey) {
  MuButtonMac* b = push("Refresh &Parameter");
  EXPECT_EQ("Refresh Parameter", title(b));
  EXPECT_STREQ("p", os::nsStringToUtf8([b->view() keyEquivalent]));
  EXPECT_STREQ("Refresh &Parameter", b->getLabel());
  MuButtonMac* menu = push("&Add", MuButton::MenuArrow);
  EXPECT_EQ("Add \xe2\x96\xbe", title(menu));
}

TEST_F(Widgets, ImageChangesTheBezelInsetsAndImagePosition) {
  struct Case {
    const char* name;
    const char* label;
    bool image;
    NSBezelStyle bezel;
    rfb::Point inset;
    NSCellImagePosition position;
  };
  const Case cases[] = {
      {"label only", "Refresh", false, NSRoundedBezelStyle, rfb::Point(5, 4), NSNoImage},
      {"image and label", "Refresh", true, NSRegularSquareBezelStyle, rfb::Point(2, 1),
       NSImageLeft},
      {"image alone", "", true, NSRegularSquareBezelStyle, rfb::Point(2, 1), NSImageOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MuButtonMac* b = push(c.label);
    if (c.image) b->setImageBuffer(solid(16, 16, 40).release(), true, MuButton::StateNormal);
    MuCommonMac* peer = static_cast<MuCommonMac*>(b->getPeer());
    EXPECT_EQ(c.bezel, [b->view() bezelStyle]);
    EXPECT_EQ(c.inset.x, peer->leadingInset().x);
    EXPECT_EQ(c.inset.y, peer->leadingInset().y);
    EXPECT_EQ(c.inset.x, peer->trailingInset().x);
    EXPECT_EQ(c.position, [b->view() imagePosition]);
    EXPECT_EQ(c.image, [b->view() image] != nil);
    dialog->removeChild(b);
  }
}

TEST_F(Widgets, LongTitleOfAPushButtonStaysClearOfTheRoundEnds) {
  MuButtonMac* b = push("Refresh Users && Groups");
  b->setSize(rfb::Point(b->getPreferredWidth(0), b->getPreferredHeight(0)));
  NSSize bezel = [b->view() frame].size;
  // Each end is a half circle as wide as half the height.
  EXPECT_GE(bezel.width - bezel.height, [[b->view() attributedTitle] size].width);
}

TEST_F(Widgets, BorderlessButtonHasNoBezelNorMinimumSize) {
  MuButtonMac* framed = push("X");
  MuButtonMac* bare = push("X", MuButton::Borderless);
  EXPECT_TRUE([framed->view() isBordered]);
  EXPECT_FALSE([bare->view() isBordered]);
  EXPECT_GE(framed->getPreferredWidth(0), metrics[Mui::ButtonMinWidth]);
  EXPECT_LT(bare->getPreferredWidth(0), metrics[Mui::ButtonMinWidth]);
  EXPECT_EQ(0, static_cast<MuCommonMac*>(bare->getPeer())->leadingInset().x);
}

TEST_F(Widgets, ClearedImageLeavesNoPicture) {
  MuButtonMac* b = push("Refresh");
  b->setImageBuffer(solid(16, 16, 40).release(), true, MuButton::StateNormal);
  ASSERT_NE(nil, [b->view() image]);
  b->setImageBuffer(nullptr, false, MuButton::StateNormal);
  EXPECT_EQ(nil, [b->view() image]);
  EXPECT_EQ(NSNoImage, [b->view() imagePosition]);

  MuButtonMac* custom = push(nullptr, 0, MuButton::Custom);
  auto normal = solid(12, 12, 40);
  custom->setImageBuffer(normal.get(), false, MuButton::StateNormal);
  custom->setSize(rfb::Point(30, 20));
  ASSERT_NE(nil, custom->image(MuButton::StateNormal));
  custom->setImageBuffer(nullptr, false, MuButton::StateNormal);
  EXPECT_EQ(nil, [custom->view() image]);
}

TEST_F(Widgets, CustomButtonStretchesItsStateImagesToItsSize) {
  MuButtonMac* b = push(nullptr, 0, MuButton::Custom);
  b->setSize(rfb::Point(0, 0));
  auto normal = solid(12, 12, 40), pressed = solid(12, 12, 200);
  b->setImageInsets(rfb::Point(4, 4), rfb::Point(4, 4));
  b->setImageBuffer(normal.get(), false, MuButton::StateNormal);
  b->setImageBuffer(pressed.get(), false, MuButton::StatePressed);
  // Without a size there is nothing to stretch to yet.
  EXPECT_EQ(nil, b->image(MuButton::StateNormal));
  b->setSize(rfb::Point(50, 30));
  NSImage* shown = b->image(MuButton::StateNormal);
  ASSERT_NE(nil, shown);
  EXPECT_EQ(50, int([shown size].width));
  EXPECT_EQ(30, int([shown size].height));
  EXPECT_EQ(b->image(MuButton::StatePressed), [b->view() alternateImage]);
  // A later size of 0 x 0 keeps the images made before.
  b->setSize(rfb::Point(0, 0));
  EXPECT_EQ(shown, b->image(MuButton::StateNormal));

  // The mouse-inside image shows only when one was set.
  [b->view() mouseEntered:nil];
  EXPECT_EQ(shown, [b->view() image]);
  auto inside = solid(12, 12, 120);
  b->setImageBuffer(inside.get(), false, MuButton::StateInside);
  b->setSize(rfb::Point(50, 30));
  EXPECT_EQ(b->image(MuButton::StateInside), [b->view() image]);
  [b->view() mouseExited:nil];
  EXPECT_EQ(b->image(MuButton::StateNormal), [b->view() image]);
}

TEST_F(Widgets, LinkButtonClicksOnSpaceAndOnlyWhileEnabled) {
  MuButtonHyperlinkMac* link = static_cast<MuButtonHyperlinkMac*>(
      MuButton::create(dialog.get(), "more", "&More", MuButton::Hyperlink, 0, 1));
  EXPECT_STREQ("More", os::nsStringToUtf8([[link->textView()->view() textStorage] string]));
  fake::EventLog log;
  dialog->addObserver(&log, true);
  ui::TextView* view = link->textView();
  EXPECT_TRUE(link->keyDown(view, muitest::keyDownIn(nil, @" ", 65)));
  EXPECT_FALSE(link->keyDown(view, muitest::keyDownIn(nil, @"a", 38)));
  link->linkActivated(nil);
  EXPECT_EQ(2, log.count(MuObserver::Clicked));

  struct Case {
    const char* name;
    bool disabled, locked;
  };
  const Case cases[] = {{"disabled", true, false}, {"locked", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    link->setEnabled(!c.disabled);
    link->setLocked(c.locked);
    log.clear();
    link->keyDown(view, muitest::keyDownIn(nil, @" ", 65));
    link->linkActivated(nil);
    EXPECT_EQ(0, log.count(MuObserver::Clicked));
    EXPECT_FALSE([view->view() isSelectable]);
    link->setEnabled(true);
    link->setLocked(false);
  }
  dialog->addObserver(&log, false);
}

TEST_F(Widgets, FramePrefersItsChildWithTheMarginsAndTheBox) {
  MuFrame* plain = MuFrame::create(dialog.get(), "plain", nullptr, MuFrame::Plain);
  plain->setMargins(rfb::Point(12, 12));
  fake::leaf(plain, "c", 100, 20);
  EXPECT_EQ(124, plain->getPreferredWidth(44));
  EXPECT_EQ(44, plain->getPreferredHeight(124));

  MuFrameMac* titled =
      static_cast<MuFrameMac*>(MuFrame::create(dialog.get(), "titled", "Access", MuFrame::Titled));
  titled->setMargins(rfb::Point(12, 12));
  fake::leaf(titled, "c", 100, 20);
  titled->setSize(rfb::Point(200, 100));
  EXPECT_STREQ("Access", os::nsStringToUtf8([titled->box() title]));
  EXPECT_GT(titled->getPreferredHeight(124), 44);
  EXPECT_GE(titled->getPreferredWidth(44), 124);

  MuFrameMac* untitled =
      static_cast<MuFrameMac*>(MuFrame::create(dialog.get(), "untitled", nullptr, MuFrame::Titled));
  EXPECT_EQ(NSNoTitle, [untitled->box() titlePosition]);
}

TEST_F(Widgets, TitledFrameNeverSizedYetGivesItsChildItsPreferredSize) {
  // A new box is too small for its title and border; what it takes must not be
  // measured from that, or the frame's preferred size leaves its child a negative height.
  MuFrameMac* titled =
      static_cast<MuFrameMac*>(MuFrame::create(dialog.get(), "titled", "Access", MuFrame::Titled));
  titled->setMargins(rfb::Point(12, 12));
  MuFrame* inner = MuFrame::create(titled, "inner", nullptr, MuFrame::Plain);
  inner->setMargins(rfb::Point(0, 0));
  fake::leaf(inner, "c", 100, 20);
  int w = titled->getPreferredWidth(0);
  int h = titled->getPreferredHeight(w);
  titled->setSize(rfb::Point(w, h));
  EXPECT_EQ(100, inner->getSize().x);
  EXPECT_EQ(20, inner->getSize().y);
  EXPECT_EQ(w, titled->getPreferredWidth(0)) << "the same once it has a size";
  EXPECT_EQ(h, titled->getPreferredHeight(w));
}

TEST_F(Widgets, LayoutViewHoldsTheBezelsOfItsChildrenThatGnustepWouldClip) {
  MuLayout* row = MuLayout::create(dialog.get(), "row", MuLayout::Horizontal);
  MuButtonMac* button =
      static_cast<MuButtonMac*>(MuButton::create(row, "b", "Refresh", MuButton::Normal, 0, 1));
  MuCommonMac* peer = static_cast<MuCommonMac*>(button->getPeer());
  ASSERT_NE(rfb::Point(), peer->leadingInset()) << "a bezel drawn outside the element";
  row->setPosition(rfb::Point(20, 20));
  row->setSize(rfb::Point(200, 40));
  NSView* rowView = MuCommonMac::viewOf(row, true);
  NSRect bezel = [button->view() frame];
  EXPECT_TRUE(NSContainsRect([rowView bounds], bezel));
  EXPECT_EQ(rfb::Point(0, 0), button->getPosition()) << "children keep their coordinates";
  EXPECT_EQ(rfb::Point(20, 20), row->getPosition());
  EXPECT_EQ(rfb::Point(200, 40), row->getSize());
}

TEST_F(Widgets, FrameSmallerThanItsMarginsLeavesItsChildEmpty) {
  MuFrame* frame = MuFrame::create(dialog.get(), "f", nullptr, MuFrame::Bordered);
  MuFrame* inner = MuFrame::create(frame, "inner", nullptr, MuFrame::Plain);
  frame->setMargins(rfb::Point(10, 6));
  StderrCapture warnings;
  frame->setSize(rfb::Point(300, 0));  // as in a dialog not fitted to its content yet
  EXPECT_EQ(rfb::Point(280, 0), inner->getSize());
  EXPECT_EQ(std::string::npos, warnings.text().find("negative")) << "no view given a negative size";
}

TEST_F(Widgets, FrameLaysOutItsChildInsideTheMargins) {
  MuFrame* frame = MuFrame::create(dialog.get(), "f", nullptr, MuFrame::Bordered);
  MuFrame* inner = MuFrame::create(frame, "inner", nullptr, MuFrame::Plain);
  frame->setMargins(rfb::Point(10, 6));
  frame->setSize(rfb::Point(200, 100));
  NSRect r = [MuCommonMac::viewOf(inner, true) frame];
  EXPECT_EQ(10, int(r.origin.x));
  EXPECT_EQ(6, int(r.origin.y));
  EXPECT_EQ(180, int(r.size.width));
  EXPECT_EQ(88, int(r.size.height));
}

TEST_F(Widgets, FrameDrawsItsLinesOverItsBackground) {
  struct Case {
    const char* name;
    int type;
    const char* background;
    bool top, bottom, sides;
    int fill;  // grey level of the middle
  };
  const Case cases[] = {
      {"plain", MuFrame::Plain, "#ffffff", false, false, false, 255},
      {"header", MuFrame::Header, "#ffffff", false, true, false, 255},
      {"footer", MuFrame::Footer, "#ffffff", true, false, false, 255},
      {"bordered", MuFrame::Bordered, "#ffffff", true, true, true, 255},
      {"unknown colour", MuFrame::Plain, "no such colour", false, false, false, 128},
  };
  const int w = 120, h = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MuFrameMac* frame =
        static_cast<MuFrameMac*>(MuFrame::create(dialog.get(), "f", nullptr, c.type));
    frame->setBackground(c.background);
    NSView* content = [[NSViewFlipped alloc] initWithFrame:NSMakeRect(0, 0, w, h)];
    NSWindow* window = kttest::makeWindow(NSMakeRect(300, 300, w, h), content);
    [content release];
    [content addSubview:frame->backgroundView()];
    frame->setPosition(rfb::Point(0, 0));
    frame->setSize(rfb::Point(w, h));
    kttest::Image image = kttest::captureView(frame->backgroundView());
    ASSERT_EQ(w, image.width);
    auto dark = [&](int x, int y) { return image.at(x, y)[0] < 235; };
    EXPECT_NEAR(c.fill, image.at(w / 2, h / 2)[0], 2);
    if (c.fill == 255) {
      EXPECT_EQ(c.top, dark(w / 2, 0));
      EXPECT_EQ(c.bottom, dark(w / 2, h - 1));
      EXPECT_EQ(c.sides, dark(0, h / 2));
      EXPECT_EQ(c.sides, dark(w - 1, h / 2));
    }
    kttest::saveWindowPng(window, kttest::screenshotPath(std::string("frame-") + c.name));
    [frame->backgroundView() removeFromSuperview];
    dialog->removeChild(frame);
    kttest::closeWindow(window);
  }
}

}  // namespace
