// The grid's search panel: a find edit with small buttons above the titles (or in the
// navigator strip). Typing finds as typed; the filter button or Enter keeps only the records
// that hold the text. The search filter is one of the dataset's chained record-filter hooks,
// added and removed by its handle, so the dataset's own filter text and the hooks of other
// code stay in force while it is on and after it is cancelled.
#pragma once

#include "grid/data/grid/tool_parts.h"

#include "grid/base/edits/combo_box.h"

#include "data/dataset.h"
#include "data/life_token.h"

#include <QKeySequence>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace velmora::grid {

class TDBGridSearchPanelControlX;

enum TSearchPanelLocationX : quint8 { splGridTopX, splHorzScrollBarExtraPanelX, splExternal };

// The find edit: a combo edit whose list is the history of applied texts.
class TNavFindEditX : public TDBComboBoxX {
  Q_OBJECT

 public:
  explicit TNavFindEditX(TDBGridSearchPanelControlX* panel);
  bool TextApplied = true;
  // Forgets what Ctrl+Z could take back (the text stays).
  void ClearUndo();
  // Whether a typed key asked for the filter to follow the text; cleared by the read.
  bool TakePendingFilter() { return std::exchange(pendingFilter_, false); }
  // A change of the text while the body takes a key, a paste or a change from its menu: noted,
  // and handled once the body is done.
  bool HoldsChange() { return inputInBody_ && (changedInInput_ = true); }
  // Handles now a change from the menu still waiting for the menu's click to end.
  void TakeMenuChange();

 protected:
  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  void KeyPress(QChar& key) override;
  bool BodyEvent(QEvent* event) override;
  void MenuChange(const std::function<void()>& change) override;
  // The window colour while the mouse is over it or it has the focus, else the panel's colour
  // most of the way toward it.
  void UpdateColors(bool entering);
  // Enter and Esc belong to the panel while the list is closed.
  bool WantSpecialKey(int key) override;

 private:
  // Runs input with the body's changes held; whether the text changed and this edit is still there.
  bool ChangedWhileHeld(const std::function<void()>& input);
  // Runs the body's taking of some input; a change of the text it makes is handled after.
  void TakeInput(const std::function<void()>& input);

  TDBGridSearchPanelControlX* panel_;
  bool pendingFilter_ = false;
  // Text from an input method is being typed: its line breaks and tabs are characters.
  bool committing_ = false;
  bool inputInBody_ = false;
  bool changedInInput_ = false;
  bool menuChangeQueued_ = false;
};

class TDBGridSearchPanelX : public TSearchPanelPartX {
 public:
  explicit TDBGridSearchPanelX(TCustomDBGridX* grid);
  ~TDBGridSearchPanelX() override;

  // ---- settings
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool PersistentShowing() const { return persistentShowing_; }
  void SetPersistentShowing(bool value);
  QKeySequence ShortCut{Qt::CTRL | Qt::Key_F};
  TSearchPanelLocationX Location() const { return location_; }
  void SetLocation(TSearchPanelLocationX value);
  bool FilterOnTyping = false;
  bool FilterEnabled() const { return filterEnabled_; }
  void SetFilterEnabled(bool value);

  // ---- state
  bool Shown() const { return shown_; }
  void SetShown(bool value);
  const QString& SearchingText() const override { return searchingText_; }
  void SetSearchingText(const QString& text);
  bool ExternalActive() const { return externalActive_; }
  int SearchColumn() const override { return searchColumn_; }
  // The grid's current column goes there too (under row select, its selection).
  void SetSearchColumn(int index) override;
  bool IsSearchEditorActive() const override;
  void SetSearchEditorMode(bool active) override;
  int GetTopPanelHeight() const override;

  // ---- finding (the grid's text location)
  bool FindNext();
  bool FindPrior();
  bool FindAsTyped(int timeOutMs);

  // ---- the filter
  void ApplySearchFilter(const QString& text);
  void CancelSearchFilter();
  // The hook: the saved selection's records only, and the text in some searched column.
  bool SearchFilterRecord(DataSet& dataSet);
  const QString& SearchFilterText() const { return searchFilterText_; }
  bool SearchFilterInstalled() const { return filterHandle_ != 0; }
  void ReleaseSearchFilterUnless(const DataSet* current) override;

  // ---- the control and its place
  TDBGridSearchPanelControlX* Control() const { return control_; }
  void PlaceSearchPanel() override;

  // The panel's own actions on its edit: apply and cancel.
  void ApplyFromEdit();
  void CancelFromEdit();

 private:
  class KeyWatcher;

  bool enabled_ = false;
  bool persistentShowing_ = true;
  TSearchPanelLocationX location_ = splGridTopX;
  bool filterEnabled_ = true;
  bool shown_ = false;
  QString searchingText_;
  bool externalActive_ = false;
  bool editorActive_ = false;
  int searchColumn_ = -1;

  QString searchFilterText_;
  int filterHandle_ = 0;
  bool viaMemTable_ = false;
  DataSet* filteredDataSet_ = nullptr;
  // The records selected when the filter was applied; none: every record may pass.
  std::vector<Bookmark> savedRecords_;
  // The columns selected when the filter was applied; none: the visible columns are searched.
  // Held weakly: a column freed meanwhile, or another made at its address, is not one of them.
  std::vector<WeakRef<TColumnX>> savedColumns_;

  QPointer<TDBGridSearchPanelControlX> control_;
  std::unique_ptr<KeyWatcher> keyWatcher_;
};

class TDBGridSearchPanelControlX : public QWidget {
  Q_OBJECT

 public:
  TDBGridSearchPanelControlX(TDBGridSearchPanelX* settings, QWidget* parent);

  TDBGridSearchPanelX* Settings() const { return settings_; }
  TNavFindEditX* FindEdit() const { return edit_; }
  // Ids 0 filter, 1 find next, 2 find previous, 3 find options.
  QToolButton* Button(int id) const { return buttons_[size_t(id)]; }
  void BtnClick(int id);
  void UpdateFilterButton();
  void UpdateButtonsAndImages();
  void SetInScrollBarPanel(bool value);
  int GetPanelHeight() const;
  // Typing in the edit (not a change the panel made itself).
  void EditTextChanged();
  bool Quiet() const { return quiet_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Layout();

  TDBGridSearchPanelX* settings_;
  TNavFindEditX* edit_;
  std::array<QToolButton*, 4> buttons_{};
  bool inScrollBarPanel_ = false;
  bool quiet_ = false;
};

}  // namespace velmora::grid
