/*
 * Runs the panel that lists a scheme's entries and edits the permissions of the selected one,
 * through a preset choice or an allow and a deny box per letter. build makes the widgets;
 * setScheme then empties the list and has the scheme's load fill it through calls back into the
 * editor. A selection makes showSelection point edited_ at the scheme's own set; valueChanged
 * alters that set in place, saves it through the scheme and puts it back if the save throws. While
 * loading_ is set, layouts are only noted in layoutOwed_.
 */
#include "sui/PermissionsEditor.h"

#include "sui/suiTranslations.h"

#include <algorithm>
#include <cstring>

#include "loc/Localize.h"
#include "mui/InfoFrame.h"
#include "mui/MuCheck.h"
#include "mui/MuChoice.h"
#include "mui/MuFrame.h"
#include "mui/MuLayout.h"
#include "mui/MuList.h"
#include "mui/MuButton.h"
#include "mui/MuSpacer.h"
#include "mui/MuStatic.h"
#include "plat/Assert.h"
#include "plat/Exception.h"
#include "plat/Markup.h"
#include "plat/ScopedFlag.h"
#include "sui/PermissionPresets.h"
#include "sui/RoomSpacer.h"
#include "mui/Mui.h"

static sui::TranslationsInit translationsInit;

namespace sui {

namespace {
// Sizes in eighths of a millimetre.
const int kSplitHeight = 210;

// List columns.
const int kImageColumn = 0;
const int kTextColumn = 1;
const int kListFlags = 12;  // no header, fitted to the content, keeps its selection

// Static text and check box types of the toolkit.
const int kStaticLeft = 1;
const int kStaticCentred = 2;
const int kStaticDetail = 5;
const int kCheckNormal = 0;

// These names form the paths "allow.check" and "deny.check" by which the boxes are found again,
// and boxLetter tells the two columns apart by them, so they must change together with those
// paths.
const char kAllow[] = "allow";
const char kDeny[] = "deny";
const char kCheck[] = "check";
const char kQueryRow[] = "q";

const char* tr(const char* key) { return loc::translate(key, __FILE__, __LINE__, false); }

bool hasName(mui::MuElement* e, const char* name) {
  return e && e->getName() && strcmp(e->getName(), name) == 0;
}

// A permission row is named by its one letter.
bool isLetterRow(mui::MuElement* e) { return e && e->getName() && strlen(e->getName()) == 1; }
}  // namespace

PermissionsEditor::PermissionsEditor()
    : parent_(nullptr),
      split_(nullptr),
      list_(nullptr),
      buttons_(nullptr),
      l_(nullptr),
      settings_(nullptr),
      permset_(nullptr),
      checkColumnWidth_(0),
      choice_(nullptr),
      permcustom_(nullptr),
      customHelp_(nullptr),
      helpRoom_(nullptr),
      edited_(nullptr),
      current_(nullptr),
      firstSchemeRow_(0),
      schemeEndIndex_(0),
      saveRefused_(false),
      loading_(false),
      layoutOwed_(false) {}

PermissionsEditor::~PermissionsEditor() {
  // Schemes go in name order; they may still hand an add dialog to a deleter.
  for (Schemes::iterator it = schemes_.begin(); it != schemes_.end(); ++it) it->second.reset();
  schemes_.clear();
  aliases_.clear();
}

// Drops the message frame alone; setInfoMessage does nothing once it is gone.
void PermissionsEditor::releasePanel() { info_.reset(); }

// Only these four letters get a row from build. Another letter has boxes only after
// addPermissionRow was called for it, and the loops over the definitions pass over letters without
// a row.
bool PermissionsEditor::isBasicPermission(char letter) {
  return letter == ktauth::Permissions::view || letter == ktauth::Permissions::keyEvents ||
         letter == ktauth::Permissions::ptrEvents || letter == ktauth::Permissions::cutText;
}

// Must run before a scheme is set, since setScheme uses the list and the button row at once. The
// order inside matters as well: the column width is measured from the headings before the first
// permission row is made to it.
void PermissionsEditor::build(mui::MuLayout* parent) {
  parent_ = parent;
  split_ = mui::MuLayout::create(parent, "split", mui::MuLayout::Horizontal);
  parent->setChildLayout(split_, mui::MuLayout::Fixed, mui::Mui::toPixels(kSplitHeight));
  list_ = mui::MuList::create(split_, "list", kListFlags, nullptr);
  split_->setChildLayout(list_, mui::MuLayout::Stretch, 1);
  list_->addColumn(kImageColumn, mui::MuList::ImageColumn, nullptr, 0);
  list_->addColumn(kTextColumn, mui::MuList::TextColumn, "Name", 0);
  // A message about the value as a whole (one the scheme cannot read) stands
  // under the list, hidden until there is one.
  info_.reset(new mui::InfoFrame(parent, "info", nullptr, mui::MuFrame::Bordered));
  buttons_ = mui::MuLayout::create(split_, "buttons", mui::MuLayout::Vertical);
  // An empty button row takes no room; addButton shows it with the first button.
  buttons_->setShown(false);

  settings_ =
      mui::MuFrame::create(parent, "settings", tr("sui_optperm_permissions"), mui::MuFrame::Titled);
  l_ = mui::MuLayout::create(settings_, "l", mui::MuLayout::Vertical);
  permset_ = mui::MuLayout::create(l_, "permset", mui::MuLayout::Vertical);
  choice_ = mui::MuChoice::create(permset_, "choice", nullptr, 0);
  permset_->setChildLayout(choice_, mui::MuLayout::Natural | mui::MuLayout::Start, 0);

  permcustom_ = mui::MuLayout::create(l_, "permcustom", mui::MuLayout::Vertical);
  mui::MuLayout* heading = mui::MuLayout::create(permcustom_, "heading", mui::MuLayout::Horizontal);
  mui::MuStatic* allow =
      mui::MuStatic::create(heading, kAllow, tr("sui_optperm_allow"), kStaticCentred);
  mui::MuStatic* deny =
      mui::MuStatic::create(heading, kDeny, tr("sui_optperm_deny"), kStaticCentred);
  // Measured for one line of text: the headings are single words.
  int lineHeight = mui::metrics[mui::Mui::ButtonHeight];
  // Both headings and the two box columns of each row get this one width, the wider of the two
  // words, so that the boxes stand under their headings.
  checkColumnWidth_ = std::max(
      0, std::max(allow->getPreferredWidth(lineHeight), deny->getPreferredWidth(lineHeight)));
  heading->setChildLayout(allow, mui::MuLayout::Fixed, checkColumnWidth_);
  heading->setChildLayout(deny, mui::MuLayout::Fixed, checkColumnWidth_);

  const ktauth::Permissions::DefnList& defns = ktauth::Permissions::getPermissionDefns();
  for (size_t i = 0; i < defns.size(); i++)
    if (isBasicPermission(defns[i]->letter)) addPermissionRow(defns[i]->letter);

  // Made after the rows so that it stands below them. Until here customHelp_ is null, which keeps
  // addPermissionRow from moving a help text that does not exist yet.
  customHelp_ =
      mui::MuStatic::create(permcustom_, "help", tr("sui_optperm_custom_help"), kStaticDetail);
  helpRoom_ = RoomSpacer::create(permcustom_, customHelp_);
  fillPermissionSetChoice(true);
  clearPermissionControls();
}

void PermissionsEditor::addPermissionRow(char letter) {
  const ktauth::Permissions::PermissionDefn* defn =
      ktauth::Permissions::lookupPermissionDefn(letter);
  // A letter without a definition has no description to show and gets no row.
  if (!defn || !permcustom_) return;
  char name[2] = {letter, 0};
  mui::MuLayout* row = mui::MuLayout::create(permcustom_, name, mui::MuLayout::Horizontal);
  // The "q" row stays the last of the letters: adding s, q and k in that order gives s, k, q. When
  // "q" itself is added, the row found is the new one and stays where it is.
  mui::MuElement* query = permcustom_->find(kQueryRow);
  if (query && query != row && letter != kQueryRow[0])
    permcustom_->moveChild(row, mui::MuLayout::Before, query);
  struct Box {
    const char* name;
    const char* tipKey;
  };
  const Box boxes[] = {{kAllow, "sui_optperm_allow_tip"}, {kDeny, "sui_optperm_deny_tip"}};
  for (const Box& b : boxes) {
    mui::MuLayout* column = mui::MuLayout::create(row, b.name, mui::MuLayout::Horizontal);
    column->setSpacing(0);
    row->setChildLayout(column, mui::MuLayout::Fixed, checkColumnWidth_);
    // A stretching spacer on either side keeps the box in the middle of its column.
    column->setChildLayout(mui::MuSpacer::create(column, 0, 0), mui::MuLayout::Stretch, 1);
    mui::MuCheck* check =
        mui::MuCheck::create(column, kCheck, nullptr, kCheckNormal, nullptr, nullptr);
    check->setTooltip(tr(b.tipKey));
    column->setChildLayout(mui::MuSpacer::create(column, 0, 0), mui::MuLayout::Stretch, 1);
  }
  mui::MuStatic* label = mui::MuStatic::create(row, "name", defn->description.c_str(), kStaticLeft);
  row->setChildLayout(label, mui::MuLayout::Stretch, 1);
  // The new row was put at the end, below the help; this moves the help and its room back under it
  // without changing which of them is shown.
  if (customHelp_) showCustomHelp(customHelp_->isShown());
}

// The room takes the help's height in each layout pass, at the width the pass gives.
void PermissionsEditor::showCustomHelp(bool shown) {
  // Negative places count from the end: the help must be last but one and its room last. Moving
  // them in this order gives that.
  if (permcustom_->getChild(-2) != customHelp_ || permcustom_->getChild(-1) != helpRoom_) {
    permcustom_->moveChild(customHelp_, mui::MuLayout::Last, nullptr);
    permcustom_->moveChild(helpRoom_, mui::MuLayout::Last, nullptr);
  }
  // Shown where its room stood and at its size, as the layout that follows places it:
  // GNUstep redraws the frame a view is shown in, and the help's frame from before its
  // first layout (one pixel wide, far taller than the window) redrew the whole window,
  // the long edit field too.
  if (shown && !customHelp_->isShown()) {
    customHelp_->setPosition(helpRoom_->getPosition());
    customHelp_->setSize(helpRoom_->getSize());
  }
  // One of the two is shown at a time, so the panel keeps the height of the help when the choice
  // goes into or out of Custom.
  customHelp_->setShown(shown);
  helpRoom_->setShown(!shown);
}

// The editor owns the scheme from here on. Registering a name again deletes the scheme held under
// it, so that one must not be the current scheme, to which current_ is a bare pointer.
void PermissionsEditor::registerScheme(const char* name, PermissionsScheme* scheme) {
  schemes_[plat::String(name)].reset(scheme);
}

void PermissionsEditor::setSchemeAlias(const char* alias, const char* name) {
  aliases_[plat::String(alias)] = plat::String(name);
}

// Looks in the aliases alone: a scheme registered as "a" is not found as "a" until
// setSchemeAlias("a", "a") or the like has been called. An alias of an unregistered name gives
// null too.
PermissionsScheme* PermissionsEditor::getScheme(const char* name) {
  Aliases::iterator a = aliases_.find(plat::String(name));
  if (a == aliases_.end()) return nullptr;
  Schemes::iterator s = schemes_.find(a->second);
  return s == schemes_.end() ? nullptr : s->second.get();
}

// Setting the current scheme again reloads it. Null leaves an empty list and no buttons and
// returns before any load. With layOut false the caller has to lay out the panel itself.
void PermissionsEditor::setScheme(PermissionsScheme* scheme, bool layOut) {
  // The table and its columns hear of the rows once, after the whole load.
  mui::MuList::Update update(list_);
  list_->clear();
  firstSchemeRow_ = 0;
  schemeEndIndex_ = 0;
  while (buttons_->getChildCount() > 0) buttons_->remove(buttons_->getChild(0));
  // Hidden at the end, and only when the load gave the row no buttons: hiding a view
  // redraws all that holds it, the long edit field too, and a reload of the same scheme
  // puts its buttons back at once.
  struct RowShown {
    mui::MuLayout* buttons;
    // A destructor does this so that it happens on each way out, the early return and a throwing
    // load included.
    ~RowShown() { buttons->setShown(buttons->getChildCount() > 0); }
  } rowShown{buttons_};
  current_ = scheme;
  edited_ = nullptr;
  saveRefused_ = false;
  if (!scheme) return;
  // Each selection of the load (the table's own, the scheme's last) would lay the panel
  // out; what the load ends in is laid out once.
  layoutOwed_ = false;
  {
    // The flag must fall before layoutParents below, which would otherwise only note the layout
    // once more; hence the block of its own.
    plat::ScopedFlag loading(loading_);
    scheme->load();
  }
  if (layoutOwed_ && layOut) layoutParents();
}

bool PermissionsEditor::isSchemeReadOnly() { return current_ && current_->isReadOnly(); }

void PermissionsEditor::setHelpText(const char*) {
  // Scheme help stands only in the server's own panel, which this one is not.
}

void PermissionsEditor::addButton(const char* name, const char* label, const char* tooltip) {
  // A second button of the same name is ignored; the first keeps its label and tooltip.
  if (buttons_->find(name)) return;
  mui::MuButton* button = mui::MuButton::create(buttons_, name, label, mui::MuButton::Normal, 0, 0);
  if (tooltip) button->setTooltip(tooltip);
  buttons_->setShown(true);
}

void PermissionsEditor::enableButton(const char* name, bool enabled) {
  if (mui::MuElement* e = buttons_->find(name)) e->setEnabled(enabled);
}

// The scheme's rows run from firstSchemeRow_ up to, but not including, schemeEndIndex_. An index
// equal to their number is allowed and appends: with two entries, 0 to 2 are valid.
void PermissionsEditor::insertEntry(int index, const char* text, const char* iconName) {
  PLAT_ASSERT(index >= 0);
  PLAT_ASSERT(firstSchemeRow_ + index <= schemeEndIndex_);
  schemeEndIndex_++;
  int row = firstSchemeRow_ + index;
  list_->insertRow(row);
  list_->setCell(row, kTextColumn, text);
  list_->setCell(row, kImageColumn, iconName);
}

void PermissionsEditor::removeEntry(int index) {
  PLAT_ASSERT(index >= 0);
  PLAT_ASSERT(firstSchemeRow_ + index < schemeEndIndex_);
  schemeEndIndex_--;
  list_->removeRow(firstSchemeRow_ + index);
  // The entry before the removed one is selected: removing entry 1 selects 0. Removing entry 0
  // gives -1 and so selects nothing, even if others remain.
  select(index - 1);
}

int PermissionsEditor::getSelectedIndex() {
  int row = list_->getSelected();
  return row < 0 ? -1 : row - firstSchemeRow_;
}

// A negative index clears the selection. During a load the controls are still filled at once; only
// the layout waits.
void PermissionsEditor::select(int index) {
  list_->select(index < 0 ? -1 : firstSchemeRow_ + index);
  if (current_) current_->selectionChanged(index);
  refresh(true);
}

void PermissionsEditor::setInfoMessage(int level, const char* text) {
  if (!info_) return;
  if (!text) {
    info_->setMessage(level, nullptr, nullptr);
    return;
  }
  // The frame takes markup, so the text is added as plain text first; a name with markup
  // characters in it then shows as it was typed.
  plat::DString markup;
  plat::Markup::addText(markup, text);
  info_->setMessage(level, markup.c_str(), nullptr);
}

void PermissionsEditor::notify(mui::MuElement* source, int event) {
  if (event != DoubleClicked || !current_ || source != list_) return;
  int index = getSelectedIndex();
  // Only a row within the scheme's range is activated; a double click with nothing selected gives
  // -1 and is ignored.
  if (index >= 0 && firstSchemeRow_ + index < schemeEndIndex_) current_->activate();
}

void PermissionsEditor::clicked(mui::MuElement* source) {
  if (!current_ || !source || source->getParent() != buttons_) return;
  try {
    current_->buttonPressed(source->getName());
  } catch (plat::Exception& e) {
    // A change the scheme cannot write (it changes nothing then).
    showRefusal(e.str());
    return;
  }
  // Reached only when the scheme took the press, so a refusal left from an earlier try is cleared.
  showRefusal(nullptr);
}

// Works out what a box stands for from where it sits: box, column, row, permcustom_. The "check"
// in column "deny" of row "v" gives 'v' and sets deny to true. Anything else gives 0, and deny
// then keeps the caller's value.
char PermissionsEditor::boxLetter(mui::MuElement* source, bool* deny) {
  if (!hasName(source, kCheck)) return 0;
  mui::MuElement* column = source->getParent();
  mui::MuElement* row = column ? column->getParent() : nullptr;
  if (!isLetterRow(row) || row->getParent() != permcustom_) return 0;
  if (hasName(column, kAllow)) {
    *deny = false;
  } else if (hasName(column, kDeny)) {
    *deny = true;
  } else {
    return 0;
  }
  return row->getName()[0];
}

// Takes both selections in the list and edits by the choice or a box. An edit goes in a fixed
// order: copy the set, change it, make an empty one readable, save, then show the result or the
// copy.
void PermissionsEditor::valueChanged(mui::MuElement* source) {
  if (source == list_) {
    int index = getSelectedIndex();
    if (current_) current_->selectionChanged(index);
    // A load ends with select(-1), which shows the controls anew: of the row the table
    // takes meanwhile only the locks would stay.
    if (loading_) {
      if (index >= 0 && current_) lockControls(index);
      return;
    }
    refresh(true);
    return;
  }
  // An event that arrives without a selected entry, or for a read-only scheme, must not change the
  // set, because edited_ is the scheme's own and not a copy.
  if (!edited_ || getSelectedIndex() < 0 || isSchemeReadOnly()) return;
  ktauth::Permissions before(*edited_);
  if (source == choice_) {
    if (!PermissionPresets::apply(choice_->getSelected(), *edited_)) return;
  } else {
    bool deny = false;
    char letter = boxLetter(source, &deny);
    if (!letter) return;
    PermissionPresets::applyBox(*edited_, letter, deny,
                                static_cast<mui::MuCheck*>(source)->getValue());
  }
  // Has to come before the save, which writes the set: unticking the last letter must store
  // something that reads back as no permissions.
  PermissionPresets::keepNoneReadable(*edited_);
  if (!saveScheme()) {
    // Undone: the entry keeps what the parameter holds.
    *edited_ = before;
    // The choice is rebuilt as well, since it may already show the preset that was refused.
    refresh(true);
    return;
  }
  // The choice keeps the item the user picked; only the boxes and the help follow the new set.
  refresh(false);
}

// Without a scheme there is nothing to write, which counts as success. On false the message is
// already showing, and the caller has to undo its change.
bool PermissionsEditor::saveScheme() {
  if (!current_) return true;
  try {
    current_->save();
  } catch (plat::Exception& e) {
    showRefusal(e.str());
    return false;
  }
  showRefusal(nullptr);
  return true;
}

void PermissionsEditor::showRefusal(const char* text) {
  // saveRefused_ tells a refusal shown here from a message the scheme put up itself, such as a
  // load error. Clearing when no refusal is showing therefore leaves the scheme's message in place
  // and spares a layout.
  if (!text && !saveRefused_) return;
  saveRefused_ = text != nullptr;
  setInfoMessage(text ? InfoError : InfoNone, text);
  layoutParents();
}

void PermissionsEditor::refresh(bool rebuildChoice) {
  showSelection(rebuildChoice);
  layoutParents();
}

void PermissionsEditor::layoutParents() {
  if (!parent_) return;
  if (loading_) {
    // setScheme makes up for this with a single layout after the load, if its caller wants one.
    layoutOwed_ = true;
    return;
  }
  parent_->layout();
  if (mui::MuContainer* up = parent_->getParent()) up->layout();
}

// Nothing selected: no box may keep an entry's ticks, which would read as a
// selection.
void PermissionsEditor::clearPermissionControls() {
  // With no set to edit, valueChanged ignores events from the choice and the boxes, including
  // those that clearing them may cause.
  edited_ = nullptr;
  choice_->setEnabled(false);
  showCustomHelp(false);
  const ktauth::Permissions::DefnList& defns = ktauth::Permissions::getPermissionDefns();
  for (size_t i = 0; i < defns.size(); i++) {
    char name[2] = {defns[i]->letter, 0};
    mui::MuElement* row = permcustom_->find(name);
    if (!row) continue;
    for (const char* box : {"allow.check", "deny.check"}) {
      mui::MuCheck* check = static_cast<mui::MuCheck*>(row->find(box));
      if (!check) continue;
      check->setValue(false);
      check->setEnabled(false);
    }
  }
}

// Leaves choosing an item to the caller: showSelection selects one right after the refill.
void PermissionsEditor::fillPermissionSetChoice(bool withNoAccess) {
  choice_->clear();
  for (const PermissionPresets::Item& item : PermissionPresets::items(withNoAccess, true))
    choice_->addItem(item.id, tr(item.key));
}

// Unlike refresh, this lays out the panel but not the container around it, and does so only when
// an entry is selected.
void PermissionsEditor::refreshFromSelection(bool rebuildChoice) {
  showSelection(rebuildChoice);
  if (getSelectedIndex() < 0 || !current_ || !parent_) return;
  if (loading_)
    layoutOwed_ = true;
  else
    parent_->layout();
}

// False when the letter has no row or one of its boxes is absent; allow and deny are then not to
// be used.
bool PermissionsEditor::boxesOf(char letter, mui::MuCheck*& allow, mui::MuCheck*& deny) {
  char name[2] = {letter, 0};
  mui::MuElement* row = permcustom_->find(name);
  if (!row) return false;
  allow = static_cast<mui::MuCheck*>(row->find("allow.check"));
  deny = static_cast<mui::MuCheck*>(row->find("deny.check"));
  return allow && deny;
}

// Needs a current scheme and a valid index. Ticks, enabled states and edited_ stay as they were:
// with locksOnly set, just the read-only state reaches the boxes.
void PermissionsEditor::lockControls(int index) {
  bool readOnly = false;
  bool enabled = true;
  bool flag = false;
  ktauth::Permissions* set = current_->getPermissions(index, &readOnly, &enabled, &flag);
  bool customMode = PermissionPresets::idOf(*set, false) == PermissionPresets::Custom;
  choice_->setLocked(readOnly);
  showBoxes(*set, customMode, enabled, readOnly, true);
}

void PermissionsEditor::showBoxes(const ktauth::Permissions& set, bool customMode, bool enabled,
                                  bool readOnly, bool locksOnly) {
  const ktauth::Permissions::DefnList& defns = ktauth::Permissions::getPermissionDefns();
  for (size_t i = 0; i < defns.size(); i++) {
    char letter = defns[i]->letter;
    mui::MuCheck *allow, *deny;
    // A defined letter may have no row in this panel, as only the basic ones are added by build.
    if (!boxesOf(letter, allow, deny)) continue;
    PermissionPresets::Boxes b =
        PermissionPresets::boxes(set, letter, customMode, enabled, readOnly);
    if (!locksOnly) {
      allow->setValue(b.allowTicked);
      deny->setValue(b.denyTicked);
    }
    for (mui::MuCheck* c : {allow, deny}) {
      if (!locksOnly) c->setEnabled(b.enabled);
      c->setLocked(b.locked);
    }
  }
}

void PermissionsEditor::showSelection(bool rebuildChoice) {
  int index = getSelectedIndex();
  if (index < 0 || !current_) {
    // With nothing selected the choice shows "No access", greyed out. That item is offered just in
    // this state; for a selected entry the choice is refilled without it.
    clearPermissionControls();
    fillPermissionSetChoice(true);
    choice_->select(PermissionPresets::NoAccess);
    return;
  }
  settings_->setShown(true);
  l_->setShown(true);
  bool readOnly = false;
  bool enabled = true;
  bool flag = false;
  // Points into the scheme, so that an edit changes what the scheme's save writes. It is fetched
  // anew on each showing, because the selected entry may be another one by then.
  edited_ = current_->getPermissions(index, &readOnly, &enabled, &flag);
  permset_->setShown(true);
  permcustom_->setShown(true);
  bool customMode;
  if (rebuildChoice) {
    fillPermissionSetChoice(false);
    int id = PermissionPresets::idOf(*edited_, false);
    choice_->select(id);
    customMode = id == PermissionPresets::Custom;
  } else {
    // The picked item decides here, not the letters. A user in Custom who ticks boxes until the
    // set reads "v" stays in Custom; going by idOf would switch to the view preset and disable the
    // boxes in the middle of the edit.
    customMode = choice_->getSelected() == PermissionPresets::Custom;
  }
  choice_->setEnabled(enabled);
  choice_->setLocked(readOnly);
  // Comes after the choice is settled, since customMode decides whether the boxes can be used and
  // whether denied letters are ticked.
  showBoxes(*edited_, customMode, enabled, readOnly, false);
  showCustomHelp(customMode);
}

}  // namespace sui
