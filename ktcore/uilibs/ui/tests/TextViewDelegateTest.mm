#include <gtest/gtest.h>

#import <AppKit/AppKit.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/LogCapture.h"
#include "plat/Exception.h"
#include "ui/TextViewDelegate.h"

using kttest::LogCapture;

namespace {

struct Links : ui::TextViewDelegate {
  void linkActivated(id link) override {
    links.push_back([[link description] UTF8String]);
    if (throwOnLink) throw plat::Exception("link failed");
  }
  bool keepSelection(NSTextView*, NSArray* current, NSArray* proposed) override {
    seen = int([current count] + [proposed count]);
    return keep;
  }
  bool throwOnLink = false;
  bool keep = false;
  int seen = 0;
  std::vector<std::string> links;
};

TEST(TextViewDelegateTest, LinkClicksAndSelectionsReachTheDelegate) {
  kttest::LogCapture log({"TextViewDelegate"});
  Links owner;
  NSTextView* view = [[NSTextView alloc] initWithFrame:NSMakeRect(0, 0, 100, 100)];
  // The holder goes before the view it is attached to.
  std::unique_ptr<ui::TextViewDelegateCxx> holderPtr(new ui::TextViewDelegateCxx(&owner, view));
  ui::TextViewDelegateCxx& holder = *holderPtr;
  EXPECT_EQ((id)holder.bridge(), [view delegate]);
  id bridge = holder.bridge();
  EXPECT_TRUE([bridge textView:view clickedOnLink:@"https://a.example/" atIndex:0]);
  owner.throwOnLink = true;
  // A failed handler counts as handled, so that AppKit does not open it too.
  EXPECT_TRUE([bridge textView:view clickedOnLink:@"https://b.example/" atIndex:0]);
  EXPECT_EQ((std::vector<std::string>{"https://a.example/", "https://b.example/"}), owner.links);
  EXPECT_EQ((std::vector<std::string>{"0 TextViewDelegate: Unhandled exception: link failed"}),
            log.lines);
  NSRange current = NSMakeRange(1, 2), proposed = NSMakeRange(5, 0);
  NSRange got = [bridge textView:view
      willChangeSelectionFromCharacterRange:current
                           toCharacterRange:proposed];
  EXPECT_EQ(5u, got.location);
  owner.keep = true;
  got = [bridge textView:view
      willChangeSelectionFromCharacterRange:current
                           toCharacterRange:proposed];
  EXPECT_EQ(1u, got.location);
  EXPECT_EQ(2, owner.seen);
  // The form with several ranges answers one of the two arrays.
  NSArray* currentRanges = [NSArray arrayWithObject:[NSValue valueWithRange:current]];
  NSArray* proposedRanges = [NSArray arrayWithObject:[NSValue valueWithRange:proposed]];
  TextViewDelegateOC* oc = holder.bridge();
  EXPECT_EQ(currentRanges, [oc textView:view
                               willChangeSelectionFromCharacterRanges:currentRanges
                                                    toCharacterRanges:proposedRanges]);
  owner.keep = false;
  EXPECT_EQ(proposedRanges, [oc textView:view
                                willChangeSelectionFromCharacterRanges:currentRanges
                                                     toCharacterRanges:proposedRanges]);
  holderPtr.reset();
  EXPECT_EQ(nil, [view delegate]);
  [view release];
}

}  // namespace
