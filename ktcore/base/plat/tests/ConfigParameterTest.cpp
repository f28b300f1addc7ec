/*
 * Checks how a parameter keeps one value per priority, which of them is in force, and what
 * receivers and the log are told about a change. The fixture gives each test its own Configuration
 * and a captured log; messages() keeps the lines that come from "ConfigParameter". Recorder notes
 * the parameter and priority of each notification, while Mutator runs an action in the middle of
 * one. The last tests cover lifetimes: receivers, parameters and the configuration unregister from
 * each other as they are destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/LogCapture.h"
#include "plat/BoolParameter.h"
#include "plat/Configuration.h"
#include "plat/IntParameter.h"
#include "plat/LogSrc.h"
#include "plat/StringParameter.h"

namespace plat {
namespace {

using kttest::CaptureDest;
using kttest::ScopedLog;

// Records every notification it receives.
class Recorder : public ParameterChangedCallback {
public:
  void parameterChanged(ConfigParameter* param, int priority) override {
    calls.push_back(std::make_pair(param, priority));
  }
  std::vector<std::pair<ConfigParameter*, int> > calls;
};

class ConfigParameterTest : public ::testing::Test {
protected:
  ConfigParameterTest() : dest("paramtest"), log("ConfigParameter:paramtest:110"), conf("params") {}
  std::vector<std::string> messages() { return dest.textsFrom("ConfigParameter"); }

  // Declared before log, so the destination that the log directive names is built first and
  // destroyed last.
  CaptureDest dest;
  ScopedLog log;
  Configuration conf;
};

TEST_F(ConfigParameterTest, FreshParameterHoldsDefaultAtZero) {
  IntParameter p("n", "desc", 3, false, &conf);
  EXPECT_EQ(0, p.getPriority());
  EXPECT_TRUE(p.hasPriority(0));
  // A priority without a stored value gives a null string, not the default.
  EXPECT_TRUE(p.getValueStrAt(10).isNull());
  EXPECT_STREQ("3", p.getDefaultStr().c_str());
  EXPECT_TRUE(messages().empty()) << "defaults are stored without a message";
}

TEST_F(ConfigParameterTest, ValueInForceIsHighestPriority) {
  IntParameter p("n", "desc", 3, false, &conf);
  Recorder r;
  p.addCallback(&r);
  EXPECT_TRUE(p.setParam("30", 30));
  // A store below the priority in force is still kept, reported and logged, though the value stays
  // 30.
  EXPECT_TRUE(p.setParam("10", 10));
  EXPECT_EQ(30, p.getValue());
  EXPECT_EQ(30, p.getPriority());
  ASSERT_EQ(2u, r.calls.size());
  // Receivers get the priority that was stored, not the one in force.
  EXPECT_EQ(10, r.calls[1].second);
  EXPECT_EQ(
      std::vector<std::string>({"set n(int) to 30, priority 30", "set n(int) to 10, priority 10"}),
      messages());
  EXPECT_EQ(LogSrc::Debug, dest.lines.back().level);
}

TEST_F(ConfigParameterTest, StoringSameValueIsSilent) {
  StringParameter p("s", "desc", "a", false, &conf);
  Recorder r;
  p.addCallback(&r);
  EXPECT_TRUE(p.setParam("b", 10));
  EXPECT_TRUE(p.setParam("b", 10));
  // The default "a" already sits at priority 0, so this store changes nothing. It still returns
  // true, since the value was not refused.
  EXPECT_TRUE(p.setParam("a", 0));
  EXPECT_EQ(1u, r.calls.size());
  EXPECT_EQ(1u, messages().size());
}

TEST_F(ConfigParameterTest, NegativePriorityNeverInForce) {
  IntParameter p("n", "desc", 3, false, &conf);
  // The value is kept and can be found at -5, but the default at 0 stays in force. The message is
  // logged as Verbose, where a store at 10 is logged as Debug.
  EXPECT_TRUE(p.setParam("5", -5));
  EXPECT_EQ(3, p.getValue());
  EXPECT_EQ(0, p.getPriority());
  EXPECT_TRUE(p.hasPriority(-5));
  ASSERT_EQ(1u, dest.lines.size());
  EXPECT_EQ(LogSrc::Verbose, dest.lines[0].level);
  EXPECT_EQ("set n(int) to 5, priority -5", dest.lines[0].text);
}

TEST_F(ConfigParameterTest, NoPolicyFlag) {
  // The flag refuses stores from priority 30 upwards, so 29 passes. It is matched exactly within
  // the comma-separated list: another case or a trailing space makes it a different flag.
  const struct {
    const char* flags;
    int priority;
    bool accepted;
  } cases[] = {
      {"noPolicy", 30, false},    {"noPolicy", 31, false}, {"noPolicy", 29, true},
      {"x,noPolicy", 100, false}, {"nopolicy", 30, true},  {"noPolicy ", 30, true},
      {nullptr, 30, true},
  };
  for (const auto& c : cases) {
    // The log capture is shared by all rounds, while the parameter and recorder are new in each.
    dest.lines.clear();
    BoolParameter p("b", "desc", false, false, &conf, c.flags);
    Recorder r;
    p.addCallback(&r);
    EXPECT_EQ(c.accepted, p.setParam("1", c.priority)) << (c.flags ? c.flags : "") << c.priority;
    EXPECT_EQ(c.accepted, p.getValue());
    EXPECT_EQ(c.accepted ? 1u : 0u, r.calls.size());
    EXPECT_EQ(c.accepted ? 1u : 0u, messages().size());
  }
}

TEST_F(ConfigParameterTest, AddFlagsSplitsUntrimmed) {
  // Splitting gives "a", " b", "" and "a": the space and the empty piece are kept, and the set
  // folds the repeated "a", leaving three.
  BoolParameter p("b", "desc", false, false, &conf, "a, b,,a");
  EXPECT_EQ(std::set<String>({"", " b", "a"}), p.getFlags());
  p.addFlags(nullptr);
  EXPECT_EQ(3u, p.getFlags().size());
}

TEST_F(ConfigParameterTest, UnsetParam) {
  IntParameter p("n", "desc", 3, false, &conf);
  Recorder r;
  p.addCallback(&r);
  p.setParam("7", 10);
  p.setParam("9", 30);
  dest.lines.clear();
  r.calls.clear();

  // The default at 0 cannot be removed and nothing is stored at 20, so both calls pass without a
  // notification or message.
  p.unsetParam(0, true);
  p.unsetParam(20, true);
  EXPECT_TRUE(r.calls.empty());
  EXPECT_TRUE(dest.lines.empty());

  // The false only holds back the notification; the removal is still logged, with the value that
  // takes over.
  p.unsetParam(30, false);
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(std::vector<std::string>({"unset n(int) priority 30, now 7, priority 10"}), messages());
  // With 30 and 10 both gone the default 3 is back in force, yet the receiver is told 10, the
  // priority that was removed.
  p.unsetParam(10, true);
  ASSERT_EQ(1u, r.calls.size());
  EXPECT_EQ(10, r.calls[0].second);
  EXPECT_EQ(3, p.getValue());
}

TEST_F(ConfigParameterTest, LogChangesOffWritesNothing) {
  conf.setLogChanges(false);
  IntParameter p("n", "desc", 3, false, &conf);
  p.setParam("4", 10);
  p.unsetParam(10, true);
  EXPECT_TRUE(dest.lines.empty());
}

TEST_F(ConfigParameterTest, CopyValuesFromRemovesMissingFirst) {
  IntParameter a("n", "desc", 1, false, &conf);
  IntParameter b("n", "desc", 2, false, &conf);
  a.setParam("5", 30);
  b.setParam("6", 10);
  Recorder r;
  a.addCallback(&r);
  // Before the copy a holds 1 at priority 0 and 5 at 30, and b holds 2 at 0 and 6 at 10. Priority
  // 30 is missing from b and is removed, then 0 and 10 are stored, which makes three
  // notifications.
  a.copyValuesFrom(b);
  EXPECT_EQ(b.getValues(), a.getValues());
  ASSERT_EQ(3u, r.calls.size());
  EXPECT_EQ(30, r.calls[0].second);  // removal first
  EXPECT_EQ(0, r.calls[1].second);
  EXPECT_EQ(10, r.calls[2].second);
  r.calls.clear();
  a.copyValuesFrom(a);
  EXPECT_TRUE(r.calls.empty());
}

TEST_F(ConfigParameterTest, ResetAndNotifyDefault) {
  IntParameter p("n", "desc", 1, false, &conf);
  Recorder r;
  p.addCallback(&r);
  // Nothing but the default is stored, so the reset returns false and tells nobody. The single
  // call counted below comes from notifyDefault, which reports without a change.
  EXPECT_FALSE(p.resetToDefault(true));
  p.notifyDefault();
  ASSERT_EQ(1u, r.calls.size());
  p.setParam("4", 10);
  p.setParam("5", -3);
  r.calls.clear();
  // Two stored values go, at 10 and at -3, but receivers are told once, with priority 0.
  EXPECT_TRUE(p.resetToDefault(true));
  EXPECT_EQ(1u, p.getValues().size());
  ASSERT_EQ(1u, r.calls.size());
  EXPECT_EQ(0, r.calls[0].second);
}

TEST_F(ConfigParameterTest, Descriptions) {
  BoolParameter lit("lit", "Literal text", false, false, &conf);
  EXPECT_STREQ("Literal text", lit.getDescription());
  BoolParameter key("key", LocDesc("config_test_missing_key"), false, false, &conf);
  // A description given as a key leaves the literal text null. With no translation for the key,
  // getDescription falls back to the key itself.
  EXPECT_EQ(nullptr, key.getDesc());
  EXPECT_STREQ("config_test_missing_key", key.getDescription());
  EXPECT_FALSE(lit.isHidden());
  EXPECT_TRUE(BoolParameter("adv", "d", false, true, &conf).isHidden());
}

TEST_F(ConfigParameterTest, MissingDescriptionIsFatal) {
  // The cast makes the null a literal description rather than a key. The bars are escaped because
  // a plain one means alternatives in the pattern.
  EXPECT_DEATH(BoolParameter("nodesc", static_cast<const char*>(nullptr), false, false, &conf),
               "desc \\|\\| locDesc");
}

// Receivers that change the receiver list while being told of a change.
class Mutator : public ParameterChangedCallback {
public:
  // May be left empty; the receiver then only counts its calls.
  std::function<void(ConfigParameter*)> action;
  int calls = 0;
  void parameterChanged(ConfigParameter* p, int) override {
    ++calls;
    if (action) action(p);
  }
};

TEST_F(ConfigParameterTest, ReceiversMayChangeTheListDuringNotification) {
  IntParameter p("n", "desc", 1, false, &conf);
  Mutator selfRemover, adder, later;
  std::unique_ptr<Mutator> deleted(new Mutator);
  Mutator* deletedRaw = deleted.get();
  Mutator added;
  // Removes the entry that is being called at this moment, so the walk must not lose its place in
  // the list.
  selfRemover.action = [&](ConfigParameter* q) { q->removeCallback(&selfRemover); };
  adder.action = [&](ConfigParameter* q) {
    // Only on the first call, so that the second change does not add the receiver again.
    if (adder.calls == 1) q->addCallback(&added);
    deleted.reset();  // goes away before its turn
  };
  p.addCallback(&selfRemover);
  p.addCallback(&adder);
  p.addCallback(deletedRaw);
  p.addCallback(&later);

  // The walk starts with four receivers. The first removes itself, the second appends one and
  // destroys the third before its turn, and the fourth must still be reached. Four minus two plus
  // one leaves three.
  p.setParam("2", 10);
  EXPECT_EQ(1, selfRemover.calls);
  EXPECT_EQ(1, adder.calls);
  EXPECT_EQ(0, added.calls) << "added during the walk: told from the next change on";
  EXPECT_EQ(1, later.calls);
  EXPECT_EQ(3u, p.getCallbacks().size());

  p.setParam("3", 10);
  EXPECT_EQ(1, selfRemover.calls);
  EXPECT_EQ(2, adder.calls);
  EXPECT_EQ(1, added.calls);
  EXPECT_EQ(2, later.calls);
}

TEST_F(ConfigParameterTest, ReceiverAndParameterMayGoInEitherOrder) {
  // Declared outside the block, so it is destroyed after the parameter, while shortLived below
  // goes before it. Both orders must leave no dangling pointer behind.
  Recorder outlives;
  {
    IntParameter p("n", "desc", 1, false, &conf);
    p.addCallback(&outlives);
    {
      Recorder shortLived;
      p.addCallback(&shortLived);
    }
    // The destructor of shortLived took it off the list, leaving only outlives.
    EXPECT_EQ(1u, p.getCallbacks().size());
    p.setParam("2", 10);
  }
  EXPECT_EQ(1u, outlives.calls.size());
  // outlives' destructor must not reach the destroyed parameter (ASan checks).
}

TEST_F(ConfigParameterTest, DestroyedParameterLeavesItsConfiguration) {
  {
    IntParameter p("gone", "desc", 1, false, &conf);
    EXPECT_EQ(&p, conf.getParam("gone"));
  }
  EXPECT_EQ(nullptr, conf.getParam("gone"));
  EXPECT_EQ(nullptr, conf.firstParam());
}

}  // namespace
}  // namespace plat
