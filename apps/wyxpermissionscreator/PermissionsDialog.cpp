#include "wyxpermissionscreator/PermissionsDialog.h"

#include "sui/suiTranslations.h"
#include "ui/uiTranslations.h"
#include "wyxpermissionscreator/wyxpermissionscreatorTranslations.h"

#include <algorithm>
#include <cstring>

#include "cloudAuth/PermissionsSchemeCloudSso.h"
#include "loc/Localize.h"
#include "mui/MuButton.h"
#include "mui/MuChoice.h"
#include "mui/MuDialog.h"
#include "mui/MuEdit.h"
#include "mui/MuFrame.h"
#include "mui/MuImage.h"
#include "mui/MuLayout.h"
#include "mui/MuList.h"
#include "mui/MuMessageBox.h"
#include "mui/MuScroll.h"
#include "mui/MuSpacer.h"
#include "mui/MuStatic.h"
#include "os/AppInfo.h"
#include "plat/ScopedFlag.h"
#include "os/AppLoop.h"
#include "plat/Configuration.h"
#include "plat/DString.h"
#include "plat/Exception.h"
#include "plat/String.h"
#include "plat/StringParameter.h"
#include "plat/configFile.h"
#include "plat/displayParams.h"
#include "plat/utf8.h"
#include "smisc/PermissionsSchemeSystemAuth.h"
#include "mui/Mui.h"
#include "sysauth/SecurityPrincipal.h"
#include "ui/MenuBar.h"

static sui::TranslationsInit suiTranslations;
static ui::TranslationsInit uiTranslations;
static wyxpermissionscreator::TranslationsInit appTranslations;

namespace {
const char kParamName[] = "Permissions";
const int kPreferencePriority = 10;

// The window's size at text size 100, in eighths of a millimetre.
const int kWidth = 1160;
const int kHeight = 1320;
const int kRowGap = 20;

const int kScrollStyle = 1;
const int kPlainFrame = 0;
const int kStaticPlain = 0;
const int kEditPlain = 0;
const int kSystemItem = 0;
const int kCloudItem = 1;

const char* tr(const char* key) { return loc::translate(key, __FILE__, __LINE__, false); }

rfb::Point dialogSize() {
  long long factor = plat::textSizeFactor.getValue();
  return rfb::Point(mui::Mui::toPixels(int(factor * kWidth / 100)),
                    mui::Mui::toPixels(int(factor * kHeight / 100)));
}

mui::MuDialog* makeDialog() {
  rfb::Point size = dialogSize();
  plat::String title(os::AppInfo::getDisplayNameStripped(false));
  return mui::MuDialog::create("wyxpermissionscreator", title.c_str(), &size, 0, nullptr, nullptr);
}

plat::StringParameter* permissionsParam() {
  return plat::Configuration::global()->getStringParam(kParamName);
}

// The value in force as the edit field shows it: escaped exactly as
// "Refresh Users && Groups" unescapes it, so the untouched text loads back to
// the same string.
plat::String shownText() { return plat::escapeConfigValue(permissionsParam()->getValue()); }

void layoutUp(mui::MuContainer* layout) {
  layout->layout();
  if (mui::MuContainer* up = layout->getParent()) up->layout();
}

// At its own height: asking the size it has would lay out the window while it is built.
int naturalWidth(mui::MuElement* e) { return e->getPreferredWidth(e->getPreferredHeight(0)); }

mui::MuSpacer* addRowGap(mui::MuLayout* parent) {
  return mui::MuSpacer::create(parent, 0, mui::Mui::toPixels(kRowGap));
}

}  // namespace

PermissionsDialog::PermissionsDialog()
    : dialog_(makeDialog()),
      scroll_(nullptr),
      mainLayout_(nullptr),
      permissionString_(nullptr),
      refreshTextButton_(nullptr),
      refreshUiButton_(nullptr),
      aboutLink_(nullptr),
      schemeChoice_(nullptr),
      systemScheme_(nullptr),
      cloudScheme_(nullptr),
      lastInsertedIndex_(0),
      loading_(false),
      checksPending_(false),
      scrollLayoutOwed_(false) {
  try {
    scroll_ = mui::MuScroll::create(dialog_.get(), "s1", kScrollStyle);
    mui::MuFrame* f1 = mui::MuFrame::create(scroll_, "f1", nullptr, kPlainFrame);
    int margin = dialog_->getMargin();
    f1->setMargins(rfb::Point(margin, margin));
    dialog_->setMargin(0);
    mainLayout_ = mui::MuLayout::create(f1, "main", mui::MuLayout::Vertical);
    schemeChoice_ = mui::MuChoice::create(mainLayout_, "schemeChoice", tr("scheme_label"), 0);
    schemeChoice_->addItem(kSystemItem, tr("scheme_system"));
    schemeChoice_->addItem(kCloudItem, tr("scheme_cloud_sso"));
    schemeChoice_->select(kSystemItem);

    build(mainLayout_);
    mainLayout_->setChildLayout(split(), mui::MuLayout::Stretch, 1);
    const ktauth::Permissions::DefnList& defns = ktauth::Permissions::getPermissionDefns();
    for (size_t i = 0; i < defns.size(); i++)
      if (!isBasicPermission(defns[i]->letter)) addPermissionRow(defns[i]->letter);

    systemScheme_ = new smisc::PermissionsSchemeSystemAuth(this);
    registerScheme("System", systemScheme_);
    cloudScheme_ = new cloudAuth::PermissionsSchemeCloudSso(this, kParamName);
    registerScheme("CloudSso", cloudScheme_);
    sysauth::SecurityPrincipal::resolver = &resolver_;

    addRowGap(mainLayout_);
    mui::MuLayout* tl = mui::MuLayout::create(mainLayout_, "tl", mui::MuLayout::Horizontal);
    tl->setChildLayout(mui::MuSpacer::create(tl, 0, 0), mui::MuLayout::Stretch, 1);
    mui::MuImage::create(tl, "downarrow", "entrydown", rfb::Point(0, 0));
    refreshTextButton_ = mui::MuButton::create(tl, "refreshtext", tr("update_text_button"),
                                               mui::MuButton::Normal, 0, 0);
    refreshUiButton_ =
        mui::MuButton::create(tl, "refreshui", tr("update_ui_button"), mui::MuButton::Normal, 0, 0);
    mui::MuImage::create(tl, "uparrow", "entryup", rfb::Point(0, 0));
    tl->setChildLayout(mui::MuSpacer::create(tl, 0, 0), mui::MuLayout::Stretch, 1);
    int w = std::max(naturalWidth(refreshTextButton_), naturalWidth(refreshUiButton_));
    tl->setChildLayout(refreshTextButton_, mui::MuLayout::Fixed, w);
    tl->setChildLayout(refreshUiButton_, mui::MuLayout::Fixed, w);

    addRowGap(mainLayout_);
    mui::MuStatic::create(mainLayout_, "label", tr("edit_permissions"), kStaticPlain);
    permissionString_ =
        mui::MuEdit::create(mainLayout_, "permissionstring", nullptr, kEditPlain, 0);
    mui::MuLayout* about = mui::MuLayout::create(mainLayout_, "layout", mui::MuLayout::Horizontal);
    about->setChildLayout(mui::MuSpacer::create(about, 0, 0), mui::MuLayout::Stretch, 1);
    aboutLink_ =
        mui::MuButton::create(about, "aboutLink", tr("about_link"), mui::MuButton::Hyperlink, 0, 0);
    about->setChildLayout(aboutLink_, mui::MuLayout::Natural | mui::MuLayout::End, 0);

    dialog_->setButton(mui::MuDialog::Return, refreshTextButton_);
    permissionString_->addObserver(this, true);
    permissionString_->setText(shownText().c_str());
    dialog_->addObserver(this, true);
  } catch (...) {
    sysauth::SecurityPrincipal::resolver = nullptr;
    releasePanel();
    aboutDialog_.reset();
    dialog_.reset();
    throw;
  }
}

PermissionsDialog::~PermissionsDialog() {
  if (sysauth::SecurityPrincipal::resolver == &resolver_)
    sysauth::SecurityPrincipal::resolver = nullptr;
  // An add dialog still open at quit goes before the window it is modal on.
  systemScheme_->discardAddDialog();
  cloudScheme_->discardAddDialog();
  aboutDialog_.reset();
  dialog_->addObserver(this, false);
  permissionString_->addObserver(this, false);
  releasePanel();
  dialog_.reset();
}

void PermissionsDialog::start() {
  dialog_->setShown(true);
  loadScheme(systemScheme_);
  showEditorPanels();
  disablePermissionChecks(false);
  // After the window is up: the menu bar's items and GNUstep's menu window cost the
  // start-up time and memory, and nothing can choose from it before the loop runs.
  if (ui::MenuBar* bar = dialog_->getMenuBar(this)) bar->aboutItem(0);
}

mui::MuElement* PermissionsDialog::getParentElement() { return dialog_.get(); }

plat::Configuration* PermissionsDialog::getConfiguration() { return plat::Configuration::global(); }

void PermissionsDialog::showEditorPanels() {
  settings()->setShown(true);
  settingsLayout()->setShown(true);
  choice()->setShown(true);
  permset()->setShown(true);
}

void PermissionsDialog::disablePermissionChecks(bool keepHelp) {
  disableChecks(keepHelp);
  layoutMain();
}

void PermissionsDialog::disableChecks(bool keepHelp) {
  const ktauth::Permissions::DefnList& defns = ktauth::Permissions::getPermissionDefns();
  for (size_t i = 0; i < defns.size(); i++) {
    char name[2] = {defns[i]->letter, 0};
    mui::MuElement* row = permcustom()->find(name);
    if (!row) continue;
    for (const char* box : {"allow.check", "deny.check"})
      if (mui::MuElement* check = row->find(box)) check->setEnabled(false);
  }
  if (!keepHelp) showCustomHelp(false);
}

void PermissionsDialog::layoutMain() { layoutUp(mainLayout_); }

void PermissionsDialog::notify(mui::MuElement* source, int event) {
  mui::MuObserver::notify(source, event);
  sui::PermissionsEditor::notify(source, event);
  if (event != ValueChanged) return;
  // The selection a load's first row takes: laid out once the load is done.
  if (loading_)
    scrollLayoutOwed_ = true;
  else
    scroll_->layout();
}

void PermissionsDialog::valueChanged(mui::MuElement* source) {
  if (source != schemeChoice_) {
    sui::PermissionsEditor::valueChanged(source);
    return;
  }
  loadScheme(schemeChoice_->getSelected() == kCloudItem
                 ? static_cast<sui::PermissionsScheme*>(cloudScheme_)
                 : static_cast<sui::PermissionsScheme*>(systemScheme_));
  showEditorPanels();
  disablePermissionChecks(false);
  layoutMain();
}

void PermissionsDialog::loadScheme(sui::PermissionsScheme* scheme) {
  {
    plat::ScopedFlag loading(loading_);
    smisc::NameResolverSystemAuth::Batch names(resolver_);
    // Open around the whole load, so that the table hears of the rows and of the row
    // shown once.
    mui::MuList::Update rows(list());
    // Every caller lays the window out after the load.
    setScheme(scheme, false);
    // Where selecting each row as it came left the view: at the last.
    if (list()->getRowCount() > 0) list()->showRow(lastInsertedIndex_);
  }
  if (scrollLayoutOwed_) {
    scrollLayoutOwed_ = false;
    scroll_->layout();
  }
  if (checksPending_) {
    checksPending_ = false;
    disableChecks(true);
  }
}

void PermissionsDialog::insertEntry(int index, const char* text, const char* iconName) {
  lastInsertedIndex_ = index;
  // A layout per row of a load of thousands would take minutes; the rows of a
  // load are laid out once at its end. Nor is each selected: the load ends by
  // selecting the row it wants, and loadScheme shows the last.
  if (loading_) {
    checksPending_ = true;
    sui::PermissionsEditor::insertEntry(index, text, iconName);
    return;
  }
  disablePermissionChecks(true);
  sui::PermissionsEditor::insertEntry(index, text, iconName);
  if (sui::PermissionsScheme* scheme = currentScheme()) scheme->selectionChanged(index);
  list()->select(index);
}

void PermissionsDialog::removeEntry(int index) {
  sui::PermissionsEditor::removeEntry(index);
  refreshTextButton_->setEnabled(true);
  showEditorPanels();
  disablePermissionChecks(false);
  // Through the editor, so that the highlighted row, the controls and the
  // entry they edit are the same one.
  if (list()->getRowCount() > 0) {
    lastInsertedIndex_ = 0;
    select(0);
  }
}

void PermissionsDialog::clicked(mui::MuElement* source) {
  sui::PermissionsEditor::clicked(source);
  if (source == refreshUiButton_) {
    loadFromText();
  } else if (source == refreshTextButton_) {
    showParameter();
  } else if (source == aboutLink_) {
    showAbout();
  }
}

// Made when first asked for: most runs never open it, and the window shows sooner.
void PermissionsDialog::showAbout() {
  if (!aboutDialog_) aboutDialog_.reset(new mui::MuAboutDialog(dialog_.get(), nullptr, nullptr));
  aboutDialog_->dialog()->setShown(true);
}

void PermissionsDialog::refuseString(const char* text) {
  plat::DString message;
  message.appendf("%s\n\n%s", tr("update_ui_invalid_string"), text);
  mui::MuMessageBox box(message.c_str(), mui::MuMessageBox::Ok | mui::MuMessageBox::IconError,
                        nullptr, nullptr, true, nullptr);
  box.run(true);
}

void PermissionsDialog::loadFromText() {
  // The check and the load resolve the same names: once.
  smisc::NameResolverSystemAuth::Batch names(resolver_);
  const char* shown = permissionString_->getText();
  plat::String text(shown ? shown : "");
  plat::unescapeConfigValue(text.buf);
  sui::PrincipalListScheme* scheme = currentScheme() == cloudScheme_
                                         ? static_cast<sui::PrincipalListScheme*>(cloudScheme_)
                                         : static_cast<sui::PrincipalListScheme*>(systemScheme_);
  // The check's entries are the load's when the text goes into force: read once. Kept no
  // longer than this refresh, whose names they show.
  struct Dropped {
    sui::PrincipalListScheme* scheme;
    ~Dropped() { scheme->dropReadAhead(); }
  } dropped{scheme};
  if (!scheme->readAhead(text.c_str()) || !plat::isValidUtf8(text.c_str())) {
    refuseString(text.c_str());
    return;
  }
  permissionsParam()->setParam(text.c_str(), kPreferencePriority);
  lastInsertedIndex_ = 0;
  loadScheme(currentScheme());
  showEditorPanels();
  if (list()->getRowCount() == 0) {
    layoutMain();
    return;
  }
  // The selection lays the window out with the controls it shows.
  select(lastInsertedIndex_);
  currentScheme()->selectionChanged(lastInsertedIndex_);
}

void PermissionsDialog::showParameter() {
  if (!saveScheme()) return;  // the editor said why; the field keeps its text
  permissionString_->setText(shownText().c_str());
}

void PermissionsDialog::dialogClosed(mui::MuDialog* dialog) {
  if (dialog == dialog_.get()) os::AppLoop::quit(0);
}

void PermissionsDialog::menuItemActivated(ui::Menu::Item*) { showAbout(); }
