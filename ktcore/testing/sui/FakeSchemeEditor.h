// A scheme editor without a display, for tests of the schemes: it records
// rows, buttons, selection, help and information messages, and drives the
// scheme the way the permissions editor does.
#ifndef TESTING_SUI_FAKESCHEMEEDITOR_H
#define TESTING_SUI_FAKESCHEMEEDITOR_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sui/PermissionsScheme.h"
#include "sui/PermissionsSchemeEditor.h"

class FakeSchemeEditor : public sui::PermissionsSchemeEditor {
public:
  struct Row {
    std::string text;
    std::string icon;
  };
  struct Button {
    std::string name;
    std::string label;
    std::string tooltip;
    bool enabled;
  };

  explicit FakeSchemeEditor(plat::Configuration* conf) : conf_(conf) {}

  // As the editor's setScheme: clears rows and buttons, then loads.
  void setScheme(sui::PermissionsScheme* scheme) {
    rows.clear();
    buttons.clear();
    selected = -1;
    scheme_ = scheme;
    if (scheme_) scheme_->load();
  }

  mui::MuElement* getParentElement() override { return nullptr; }
  plat::Configuration* getConfiguration() override { return conf_; }
  void setHelpText(const char* text) override { help = text ? text : "(hidden)"; }
  void addButton(const char* name, const char* label, const char* tooltip) override {
    if (button(name)) return;
    buttons.push_back(Button{name, label, tooltip ? tooltip : "", true});
  }
  void enableButton(const char* name, bool enabled) override {
    if (Button* b = button(name)) b->enabled = enabled;
  }
  void insertEntry(int index, const char* text, const char* iconName) override {
    if (index < 0 || index > int(rows.size())) {
      ADD_FAILURE() << "insertEntry at " << index << " of " << rows.size();
      return;
    }
    rows.insert(rows.begin() + index, Row{text, iconName});
  }
  void removeEntry(int index) override {
    if (index < 0 || index >= int(rows.size())) {
      ADD_FAILURE() << "removeEntry at " << index << " of " << rows.size();
      return;
    }
    rows.erase(rows.begin() + index);
    select(index - 1);
  }
  // As the editor: the scheme hears of the selection, then hands out the set.
  void select(int index) override {
    selected = index;
    edited = nullptr;
    readOnly = false;
    if (!scheme_) return;
    scheme_->selectionChanged(index);
    if (index < 0) return;
    bool enabled = true, flag = false;
    edited = scheme_->getPermissions(index, &readOnly, &enabled, &flag);
  }
  int getSelectedIndex() override { return selected; }
  void entriesChanged() override { entriesChangedCalls++; }
  void setInfoMessage(int level, const char* text) override {
    infoLevel = level;
    info = text ? text : "";
  }

  Button* button(const char* name) {
    for (Button& b : buttons)
      if (b.name == name) return &b;
    return nullptr;
  }
  bool enabled(const char* name) {
    Button* b = button(name);
    return b && b->enabled;
  }
  // What a value that cannot be read leaves: no rows, the reader's message
  // (containing message) as an error, Add and Remove disabled, the scheme read-only.
  ::testing::AssertionResult showsLoadError(
      sui::PermissionsScheme& scheme, const std::string& message = "Invalid permissions string") {
    if (!rows.empty()) return ::testing::AssertionFailure() << "rows: " << rowTexts();
    if (infoLevel != InfoError || info.find(message) == std::string::npos)
      return ::testing::AssertionFailure() << "message " << infoLevel << " \"" << info << '"';
    if (enabled("add") || enabled("remove"))
      return ::testing::AssertionFailure() << "buttons enabled";
    if (!scheme.isReadOnly()) return ::testing::AssertionFailure() << "scheme not read-only";
    return ::testing::AssertionSuccess();
  }
  // The row texts joined by "|".
  std::string rowTexts() const {
    std::string s;
    for (const Row& r : rows) s += (s.empty() ? "" : "|") + r.text;
    return s;
  }

  std::vector<Row> rows;
  std::vector<Button> buttons;
  int selected = -1;
  ktauth::Permissions* edited = nullptr;
  bool readOnly = false;
  std::string help;
  int infoLevel = 0;
  std::string info;
  int entriesChangedCalls = 0;

private:
  plat::Configuration* conf_;
  sui::PermissionsScheme* scheme_ = nullptr;
};

#endif
