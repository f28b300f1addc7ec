/*
 * Checks a Configuration as a container: finding and setting parameters by name, passing requests
 * on to children and aliases, and walking, comparing, copying, clearing and logging the whole set.
 * Most tests build small trees of configurations on the stack, with parameters that register
 * themselves on construction. Configurations are therefore declared before their parameters and
 * outlive them, except where detaching is the point. Names are compared without regard to case
 * throughout, and values are stored per priority.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/LogCapture.h"
#include "plat/BadUtf8.h"
#include "plat/Exception.h"
#include "plat/BinaryParameter.h"
#include "plat/BoolParameter.h"
#include "plat/Configuration.h"
#include "plat/EnumParameter.h"
#include "plat/IntParameter.h"
#include "plat/ParamIterator.h"
#include "plat/ParameterAlias.h"
#include "plat/S64Parameter.h"
#include "plat/StringParameter.h"

namespace plat {
namespace {

using kttest::CaptureDest;
using kttest::ScopedLog;

const int kPref = 10;

// Lists the names in the order of the walk and keeps duplicates; a null param() ends it.
std::vector<std::string> namesOf(const Configuration& conf, bool recurse) {
  std::vector<std::string> out;
  for (ParamIterator i(&conf, recurse); i.param(); i.next()) out.push_back(i->getName());
  return out;
}

TEST(Configuration, SetFindsNamesWithoutRegardToCase) {
  Configuration conf("c");
  IntParameter p("LogKeepDays", "d", 30, false, &conf, 0, 100);
  EXPECT_TRUE(conf.set("logkeepdays", "7", kPref));
  EXPECT_EQ(7, p.getValue());
  // Only the first 11 characters, "LOGKEEPDAYS", form the name; the rest is ignored.
  EXPECT_TRUE(conf.setN("LOGKEEPDAYSxyz", 11, "8", kPref));
  EXPECT_EQ(8, p.getValue());
  EXPECT_FALSE(conf.set("nothing", "1", kPref));
  // False covers both an unknown name and a value that the parameter refuses.
  EXPECT_FALSE(conf.set("LogKeepDays", "abc", kPref));
}

TEST(Configuration, OwnParameterHidesChildNamesake) {
  Configuration parent("parent"), child("child");
  parent.addChild(&child);
  // The two ranges differ on purpose: 50 is too much for this one but would fit the child's.
  IntParameter own("same", "d", 1, false, &parent, 0, 5);
  IntParameter inChild("same", "d", 1, false, &child, 0, 100);
  IntParameter onlyChild("deep", "d", 1, false, &child);
  EXPECT_TRUE(parent.set("deep", "3", kPref));
  EXPECT_EQ(3, onlyChild.getValue());
  EXPECT_FALSE(parent.set("same", "50", kPref)) << "refused by the own one; child not tried";
  EXPECT_EQ(1, inChild.getValue());
  EXPECT_EQ(&onlyChild, parent.getParam("DEEP"));
  // With false the search stays in the configuration itself and does not enter children.
  EXPECT_EQ(nullptr, parent.getParam("deep", false));
}

TEST(Configuration, NewerNamesakeWins) {
  Configuration conf("c");
  IntParameter older("x", "d", 1, false, &conf);
  IntParameter newer("x", "d", 2, false, &conf);
  // Both namesakes stay registered, but a lookup finds the one added last.
  EXPECT_EQ(&newer, conf.getParam("x"));
  EXPECT_EQ(std::vector<std::string>({"x", "x"}), namesOf(conf, false));
}

TEST(Configuration, AddChildOnceAndDetach) {
  Configuration parent("p"), child("c");
  parent.addChild(&child, true);
  // Adding the same child again has no effect; passing false below detaches it.
  parent.addChild(&child, true);
  EXPECT_EQ(1u, parent.getChildren().size());
  parent.addChild(&child, false);
  EXPECT_TRUE(parent.getChildren().empty());
}

TEST(Configuration, Aliases) {
  Configuration conf("c");
  IntParameter a("a", "d", 0, false, &conf, 0, 10);
  IntParameter b("b", "d", 0, false, &conf, 0, 5);
  // Stands for both names. Setting it succeeds if at least one target accepts the value: 7 fits 0
  // to 10 but not 0 to 5, while 70 fits neither.
  ParameterAlias both("a", "b");
  ParameterAlias none;
  conf.addAlias("Both", &both);
  conf.addAlias("none", &none);
  EXPECT_TRUE(conf.set("BOTH", "7", kPref)) << "a accepted 7, b refused it";
  EXPECT_EQ(7, a.getValue());
  EXPECT_EQ(0, b.getValue());
  EXPECT_FALSE(conf.set("both", "70", kPref));
  // An alias without targets swallows the value and reports success.
  EXPECT_TRUE(conf.set("none", "1", kPref));

  // This constructor registers the alias itself, so no addAlias call is needed.
  ParameterAlias single("OldA", &a, &conf);
  EXPECT_TRUE(conf.set("olda", "2", kPref));
  EXPECT_EQ(2, a.getValue());
}

TEST(Configuration, AliasHidesParameterAndNamingItselfDoesNotRecurse) {
  Configuration conf("c");
  IntParameter a("a", "d", 0, false, &conf);
  IntParameter b("b", "d", 0, false, &conf);
  ParameterAlias self("a", "b");  // "a" stands for itself and for "b"
  conf.addAlias("a", &self);
  // The alias is looked up before the parameter of the same name. While it is being resolved, its
  // own "a" means the parameter, so both parameters get 4.
  EXPECT_TRUE(conf.set("a", "4", kPref));
  EXPECT_EQ(4, a.getValue());
  EXPECT_EQ(4, b.getValue());

  // Each alias points to the other. Resolving must stop by itself, and it then finds no parameter
  // of either name.
  ParameterAlias toY("y"), toX("x");
  conf.addAlias("x", &toY);
  conf.addAlias("y", &toX);
  EXPECT_FALSE(conf.set("x", "1", kPref)) << "a cycle ends at the parameters, which do not exist";
}

TEST(Configuration, TypedGetters) {
  Configuration conf("c");
  IntParameter i("int", "d", 0, false, &conf);
  const char* const names[] = {"one", "two", nullptr};
  EnumParameter e("enum", "d", "two", names, false, &conf);
  StringParameter s("str", "d", "v", false, &conf);
  S64Parameter q("s64", "d", 1, false, &conf);
  BoolParameter b("bool", "d", true, false, &conf);

  EXPECT_EQ(&i, conf.getIntParam("INT"));
  // An enum parameter is also an integer parameter, so this getter returns it too.
  EXPECT_EQ(&e, conf.getIntParam("enum"));
  EXPECT_EQ(&e, conf.getEnumParam("enum"));
  EXPECT_EQ(&s, conf.getStringParam("str"));
  EXPECT_EQ(&q, conf.getS64Param("s64"));
  // Asking for an existing parameter as the wrong type is an assertion; a name that is not found,
  // checked below, is an ordinary exception.
  EXPECT_THROW(conf.getStringParam("s64"), AssertionFail);
  EXPECT_THROW(conf.getBoolParam("int"), AssertionFail);
  EXPECT_THROW(conf.getBinaryParam("int"), Exception);
  try {
    conf.getStringParam("missing");
    FAIL();
  } catch (AssertionFail&) {
    FAIL() << "not found is no assertion";
  } catch (Exception& ex) {
    EXPECT_STREQ("Parameter missing not found", ex.str());
  }
  EXPECT_TRUE(conf.getBool("bool", false));
  // getBool does not throw as the typed getters do: a missing name gives the fallback.
  EXPECT_TRUE(conf.getBool("missing", true));
  EXPECT_FALSE(conf.getBool("int", false));
}

TEST(Configuration, BadUtf8PassesThroughSet) {
  Configuration conf("c");
  StringParameter s("str", "d", "v", false, &conf);
  // The error is not turned into a false result, and the old value stays in place.
  EXPECT_THROW(conf.set("str", "\xff", kPref), BadUtf8);
  EXPECT_STREQ("v", s.getValue());
}

TEST(Configuration, IteratorVisitsChildrenBreadthFirst) {
  Configuration root("root"), c1("c1"), c2("c2"), c11("c11"), empty("empty");
  root.addChild(&c1);
  // A child without parameters sits between two others, to show that the walk steps over it.
  root.addChild(&empty);
  root.addChild(&c2);
  c1.addChild(&c11);
  IntParameter r1("r1", "d", 0, false, &root), r2("r2", "d", 0, false, &root);
  IntParameter a("a", "d", 0, false, &c1), aa("aa", "d", 0, false, &c11),
      b("b", "d", 0, false, &c2);
  // Within one configuration the newest parameter comes first, while children follow in the order
  // they were added. The grandchild's "aa" comes after "b", because a whole level is finished
  // before the next one starts.
  EXPECT_EQ(std::vector<std::string>({"r2", "r1", "a", "b", "aa"}), namesOf(root, true));
  EXPECT_EQ(std::vector<std::string>({"r2", "r1"}), namesOf(root, false));
  EXPECT_TRUE(namesOf(empty, true).empty());
  EXPECT_TRUE(ParamIterator(&empty, true).atEnd());
}

// Two configurations with equal values, whose names differ only in case for the second and third
// parameter. Change messages are turned off in both.
class ConfigurationCompare : public ::testing::Test {
protected:
  ConfigurationCompare()
      : a("a"),
        b("b"),
        a1("x", "d", 1, false, &a),
        a2("y", "d", 2, false, &a),
        a3("z", "d", 3, false, &a),
        b1("x", "d", 1, false, &b),
        b2("Y", "d", 2, false, &b),
        b3("Z", "d", 3, false, &b) {
    a.setLogChanges(false);
    b.setLogChanges(false);
  }
  Configuration a, b;
  IntParameter a1, a2, a3, b1, b2, b3;
};

TEST_F(ConfigurationCompare, ChangedNamesAndEqualValues) {
  EXPECT_TRUE(a.equalValues(b));
  EXPECT_STREQ("", Configuration::changedNames(a, b).c_str());
  b2.setParam("20", kPref);
  b3.setParam("30", kPref);
  EXPECT_FALSE(a.equalValues(b));
  // The names come in the walk order of the first configuration, newest first, and in its
  // spelling: "z,y" and not "Z,Y".
  EXPECT_STREQ("z,y", Configuration::changedNames(a, b).c_str());
  IntParameter extra("onlyA", "d", 0, false, &a);
  EXPECT_STREQ("z,y", Configuration::changedNames(a, b).c_str()) << "missing from b: left out";
  EXPECT_FALSE(a.equalValues(b));
}

TEST_F(ConfigurationCompare, ApplyChangedSetsAtSourcePriority) {
  Configuration target("t");
  target.setLogChanges(false);
  IntParameter tx("x", "d", 0, false, &target), ty("y", "d", 0, false, &target);
  // Only "y" now differs between a and b. The target takes the value from a, the first argument,
  // and stores it at the priority it has there, 30.
  a2.setParam("22", 30);
  target.applyChanged(a, b);
  EXPECT_EQ(0, tx.getValue()) << "x is equal in a and b";
  EXPECT_EQ(22, ty.getValue());
  EXPECT_EQ(30, ty.getPriority());
}

TEST_F(ConfigurationCompare, CopyFromAndValuesAtPriority) {
  b2.setParam("5", kPref);
  b3.setParam("6", -1);
  IntParameter onlyB("w", "d", 9, false, &b, 0, 10);
  // With false as the second argument only parameters that exist on both sides are updated, so "w"
  // is not created. Values at negative priorities are copied as well.
  a.copyFrom(b, false, true);
  EXPECT_EQ(5, a2.getValue());
  EXPECT_TRUE(a3.hasPriority(-1));
  EXPECT_EQ(nullptr, a.getParam("w"));
  a.copyFrom(b, true, true);
  ConfigParameter* w = a.getParam("w");
  ASSERT_NE(nullptr, w);
  // The new parameter is a clone that belongs to a, not a second registration of the one in b.
  EXPECT_NE(&onlyB, w);
  EXPECT_STREQ("9", w->getValueStr().c_str());
  EXPECT_FALSE(w->setParam("11", kPref)) << "range copied";

  ConfigMap out;
  // Only "y" has a value at this priority: the one for "z" was stored at -1, and "w" holds just
  // its default. The map ignores case in its keys, so "Y" finds it.
  a.valuesAtPriority(kPref, out);
  ASSERT_EQ(1u, out.size());
  EXPECT_STREQ("5", out["Y"].c_str());
}

TEST(Configuration, CopyConstructorClonesParametersAndAliases) {
  Configuration src("src"), child("child");
  src.addChild(&child);
  IntParameter p("p", "d", 1, false, &src);
  IntParameter q("q", "d", 2, false, &child);
  p.setParam("5", kPref);
  ParameterAlias alias("p");
  src.addAlias("pp", &alias);
  // The copy is flat: it has no children, but the parameters of the source's children are cloned
  // into it. That is why "q" is found below without searching children.
  Configuration copy(src);
  EXPECT_STREQ("src", copy.getName());
  EXPECT_TRUE(copy.getChildren().empty());
  ConfigParameter* cp = copy.getParam("p");
  ASSERT_NE(nullptr, cp);
  EXPECT_NE(&p, cp);
  EXPECT_EQ(5, cp->getValueInt());
  EXPECT_NE(nullptr, copy.getParam("q", false));
  // The copied alias resolves by name within the copy, so the clone changes to 6 and the original
  // keeps 5.
  EXPECT_TRUE(copy.set("pp", "6", kPref));
  EXPECT_EQ(6, cp->getValueInt());
  EXPECT_EQ(5, p.getValue());
  EXPECT_TRUE(copy.equalValues(src) == false);
}

TEST(Configuration, ClearAndDestructionDetachStaticParameters) {
  // Declared outside the block, so the parameter is destroyed after its configuration.
  std::unique_ptr<IntParameter> outlives;
  {
    Configuration conf("c");
    outlives.reset(new IntParameter("o", "d", 1, false, &conf));
    conf.addIntParam("owned", "key_owned", 3, false, 0, 5);
    EXPECT_EQ(3, conf.getIntParam("owned")->getValue());
    // Empties the configuration but only detaches the parameter created by the test. Deleting it
    // here would free it a second time when the unique_ptr goes.
    conf.clear();
    EXPECT_EQ(nullptr, conf.firstParam());
    EXPECT_EQ(nullptr, outlives->getOwner());
  }
  // Storing still works (and logs) with the configuration gone.
  EXPECT_TRUE(outlives->setParam("2", kPref));
}

TEST(Configuration, AddTypedParamsUseDescriptionKeys) {
  Configuration conf("c");
  const unsigned char bytes[] = {1};
  const char* const names[] = {"a", nullptr};
  ConfigParameter* all[] = {
      conf.addBoolParam("b", "k_b", true),           conf.addIntParam("i", "k_i", 1, false, 0, 2),
      conf.addStringParam("s", "k_s", "x"),          conf.addEnumParam("e", "k_e", "a", names),
      conf.addBinaryParam("bin", "k_bin", 1, bytes), conf.addS64Param("q", "k_q", 5),
  };
  // The third argument of the parameter constructors is literal text, but these calls take a
  // description key in its place. The literal description therefore stays null and the key is kept
  // as given.
  for (ConfigParameter* p : all) {
    EXPECT_EQ(nullptr, p->getDesc());
    EXPECT_EQ(std::string("k_") + p->getName(), p->getLocDesc());
    EXPECT_EQ(p, conf.getParam(p->getName()));
  }
}

// Keeps the stored values in a map that ignores case in names, so the entry "old" is found for the
// alias "Old".
class MapStore : public Configuration::AliasStore {
public:
  bool get(const char* name, String& out) override {
    auto it = values.find(name);
    if (it == values.end()) return false;
    out = it->second;
    return true;
  }
  void set(const char* name, const char* value) override { values[String(name)] = String(value); }
  void remove(const char* name) override { values.erase(String(name)); }
  ConfigMap values;
};

TEST(Configuration, MigrateAliases) {
  Configuration conf("c"), child("child");
  conf.addChild(&child);
  ParameterAlias two("NewA", "NewB"), childAlias("NewC");
  conf.addAlias("Old", &two);
  child.addAlias("OldC", &childAlias);
  MapStore store;
  store.set("old", "1");
  store.set("NewB", "keep");
  store.set("oldc", "3");
  // The value of "old" moves to NewA, which had none, while NewB keeps its own value. The alias of
  // the child is migrated too, which moves "oldc" to NewC. Each old entry is erased, so three
  // entries become NewA, NewB and NewC.
  conf.migrateAliases(store);
  EXPECT_EQ(0u, store.values.count(String("old")));
  EXPECT_STREQ("1", store.values[String("newa")].c_str());
  EXPECT_STREQ("keep", store.values[String("newb")].c_str());
  EXPECT_STREQ("3", store.values[String("NewC")].c_str());
  EXPECT_EQ(3u, store.values.size());
}

TEST(Configuration, LogAllOrdersByOriginAndSkipsInternalNames) {
  CaptureDest dest("logalltest");
  ScopedLog log("Configuration:logalltest:100");
  Configuration conf("c"), child("child");
  conf.setLogChanges(false);
  child.setLogChanges(false);
  conf.addChild(&child);
  StringParameter def("bDefault", "d", "x", false, &conf);
  StringParameter pref("aPref", "d", "x", false, &conf);
  StringParameter policy("zPolicy", "d", "x", false, &child);
  StringParameter override_("cPolicy", "d", "x", false, &conf);
  StringParameter odd("Odd", "d", "x", false, &conf);
  StringParameter hidden("_hidden", "d", "x", false, &conf);
  pref.setParam("p", 10);
  policy.setParam("q", 30);
  override_.setParam("user", 10);
  // A preference at 10 lies beneath this value, which is what adds "overriding preference" to its
  // line.
  override_.setParam("admin", 40);
  odd.setParam("o", 20);
  // Set at a policy priority, yet left out of the log because its name starts with an underscore.
  hidden.setParam("h", 30);
  conf.logAll();
  // Policies come first, then other priorities, preferences and defaults. Parameters of the child
  // are sorted in with the rest, not listed after them.
  std::vector<std::string> expected = {"cPolicy=admin (Policy overriding preference)",
                                       "zPolicy=q (Policy)", "Odd=o (Priority 20)",
                                       "aPref=p (Preference)", "bDefault=x (Default)"};
  EXPECT_EQ(expected, dest.textsFrom("Configuration"));
  ASSERT_EQ(5u, dest.lines.size());
  EXPECT_EQ(30, dest.lines[0].level);
  EXPECT_EQ(100, dest.lines[4].level);
}

TEST(Configuration, GlobalIsNamedAndHoldsStaticParameters) {
  Configuration* g = Configuration::global();
  EXPECT_EQ(g, Configuration::global());
  EXPECT_STREQ("Global", g->getName());
  EXPECT_STREQ("plat_configuration_global_params", g->getDescKey());
  // Without a configuration argument the parameter registers with the global one. Its destructor
  // takes it out again at the end of the test.
  BoolParameter p("configTestGlobal", "d", false);
  EXPECT_EQ(g, p.getOwner());
  // A null value switches a boolean on.
  EXPECT_TRUE(g->set("CONFIGTESTGLOBAL", nullptr, kPref));
  EXPECT_TRUE(p.getValue());
}

TEST(Configuration, ValuesAtPriorityGivesStoredTextOfEveryType) {
  Configuration conf("c"), child("child");
  conf.setLogChanges(false);
  child.setLogChanges(false);
  conf.addChild(&child);
  BinaryParameter bin("Key", "d", 0, nullptr, false, &conf);
  StringParameter str("Name", "d", "x", false, &child);
  S64Parameter q("Big", "d", 0, false, &conf);
  // Has nothing stored at kPref, so it must be missing from the result; its default does not
  // count.
  BoolParameter untouched("Flag", "d", false, false, &conf);
  ASSERT_TRUE(bin.setParam("00FF10", kPref));
  // An empty text is a stored value like any other and has to appear in the result.
  ASSERT_TRUE(str.setParam("", kPref));
  ASSERT_TRUE(q.setParam("int64:00000000000000FF", kPref));
  ConfigMap out;
  conf.valuesAtPriority(kPref, out);
  ConfigMap expected;
  // The hex text comes back in lower case, since it is written anew from the stored bytes.
  expected[String("Key")] = String("00ff10");  // the bytes, never "<binary>"
  expected[String("Name")] = String("");
  expected[String("Big")] = String("int64:00000000000000FF");
  EXPECT_EQ(expected, out);
}

TEST(Configuration, AliasPassesAMissingValueOn) {
  Configuration conf("c");
  conf.setLogChanges(false);
  BoolParameter on("On", "d", false, false, &conf);
  StringParameter text("Text", "d", "keep", false, &conf);
  ParameterAlias toBool("On"), toText("Text");
  conf.addAlias("aliasOn", &toBool);
  conf.addAlias("aliasText", &toText);
  // The alias must hand the null on as it is. Turned into an empty text, it would no longer mean
  // "no value", and the text parameter below would accept it and lose "keep".
  EXPECT_TRUE(conf.set("aliasOn", nullptr, kPref)) << "a boolean named alone is switched on";
  EXPECT_TRUE(on.getValue());
  EXPECT_FALSE(conf.set("aliasText", nullptr, kPref)) << "no value is not the empty text";
  EXPECT_STREQ("keep", text.getValue());
}

}  // namespace
}  // namespace plat
