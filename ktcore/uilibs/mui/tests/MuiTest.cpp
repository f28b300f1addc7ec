// Toolkit instance: metric conversion, registration of dialogs, global observers, hooks.
#include <gtest/gtest.h>

#include "testing/mui/FakePlatform.h"
#include "mui/MuDialog.h"
#include "mui/MuLayout.h"
#include "mui/Mui.h"
#include "mui/MuiMac.h"
#include "plat/displayParams.h"

using namespace mui;

namespace {

// Sets ppmm for one test and puts the default back.
class PpmmScope {
public:
  explicit PpmmScope(int value) { plat::ppmm.setParamInt(value, kPriority); }
  ~PpmmScope() { plat::ppmm.setParamInt(4, kPriority); }

private:
  static const int kPriority = 10;
};

TEST(Metrics, AreConvertedOnceWithTheRoundedPpmm) {
  struct Case {
    int ppmm;
    int expected[Mui::MetricCount];
  } cases[] = {
      {4, {10, 4, 16, 12, 24, 68, 16, 19}},
      // 20 x 3 / 8 = 7.5 rounds up to 8; 38 x 3 / 8 = 14.25 rounds down to 14.
      {3, {8, 3, 12, 9, 18, 51, 12, 14}},
  };
  for (const Case& c : cases) {
    PpmmScope scope(c.ppmm);
    MuiMac mac;
    for (int i = 0; i < Mui::MetricCount; i++) EXPECT_EQ(c.expected[i], metrics[i]) << i;
  }
  fake::FakeToolkit portable;
  int expected[Mui::MetricCount] = {8, 4, 8, 8, 24, 68, 16, 20};
  for (int i = 0; i < Mui::MetricCount; i++) EXPECT_EQ(expected[i], metrics[i]) << i;
  // Later changes of ppmm are not followed.
  PpmmScope later(8);
  EXPECT_EQ(8, metrics[Mui::Spacing]);
}

TEST(Metrics, NegativeBasesRoundAwayFromZero) {
  int base[Mui::MetricCount] = {-1, -2, -3, -4, -5, 0, 1, 3};
  Mui::setMetrics(base);
  int expected[Mui::MetricCount] = {-1, -1, -2, -2, -3, 0, 1, 2};
  for (int i = 0; i < Mui::MetricCount; i++) EXPECT_EQ(expected[i], metrics[i]) << i;
  fake::FakeToolkit restore;
}

TEST(Toolkit, DialogsNeedAnInstalledInstance) {
  EXPECT_DEATH(
      {
        fake::FakeToolkit toolkit;
        delete new Mui;  // the installed one stays installed
        Mui* other = new Mui;
        Mui::setInstance(other);
        delete other;  // clears the installed pointer: nothing reaches it any more
        fake::FakeToolkit::dialog("d", 10, 10);
      },
      "Assertion 'mui' failed");
  EXPECT_DEATH(Mui::setInstance(nullptr), "Assertion 'mui_' failed");
}

TEST(Toolkit, ADialogOutlivingTheInstanceLeavesItAlone) {
  fake::FakeToolkit toolkit;
  Mui* other = new Mui;
  Mui::setInstance(other);
  std::unique_ptr<MuDialog> d = fake::FakeToolkit::dialog("d", 10, 10);
  delete other;
  // The registration must not unregister from the freed instance (sanitizer build).
  d.reset();
}

TEST(Toolkit, GlobalObserversReachEveryRegisteredDialog) {
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> a = fake::FakeToolkit::dialog("a", 10, 10);
  std::unique_ptr<MuDialog> b = fake::FakeToolkit::dialog("b", 10, 10);
  fake::EventLog log;
  toolkit.instance().addObserver(&log, true);
  std::unique_ptr<MuDialog> c = fake::FakeToolkit::dialog("c", 10, 10);
  for (MuDialog* d : {a.get(), b.get(), c.get()}) d->notifyObservers(d, MuObserver::Clicked);
  ASSERT_EQ(3u, log.entries().size());
  EXPECT_EQ(c.get(), log.entries()[2].source);

  // Removing an element that was never registered still takes the observers off it.
  std::unique_ptr<MuDialog> stranger = fake::FakeToolkit::dialog("s", 10, 10);
  toolkit.instance().registerElement(stranger.get(), false);
  toolkit.instance().registerElement(stranger.get(), false);
  stranger->notifyObservers(stranger.get(), MuObserver::Clicked);
  EXPECT_EQ(3u, log.entries().size());

  toolkit.instance().addObserver(&log, false);
  a->notifyObservers(a.get(), MuObserver::Clicked);
  std::unique_ptr<MuDialog> d = fake::FakeToolkit::dialog("d", 10, 10);
  d->notifyObservers(d.get(), MuObserver::Clicked);
  EXPECT_EQ(3u, log.entries().size());
}

TEST(Toolkit, MissingHooksAreNamed) {
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> d = fake::FakeToolkit::dialog("d", 10, 10);
  muLayoutFactory = nullptr;
  EXPECT_DEATH(MuLayout::create(d.get(), "l", MuLayout::Vertical),
               "Assertion 'muLayoutFactory' failed");
  muDialogFactory = nullptr;
  EXPECT_DEATH(fake::FakeToolkit::dialog("d", 10, 10), "Assertion 'muDialogFactory' failed");
}

}  // namespace
