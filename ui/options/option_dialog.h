// The load-and-save protocol of every option dialog: on each show the dialog's section is read
// again from the settings file and copied into the controls; "&S保  存" copies the controls back
// and writes the section; "&T退  出" only hides, so the next show discards the edits. A dialog
// states its texts, its selector, its copies and rules through the hooks below.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QPushButton;

namespace velmora {
struct SettingsState;
}
namespace velmora::grid {
class TDBNumberEditX;
}

namespace velmora::ui {

class TOptionDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TOptionDialog(QWidget* parent = nullptr);

  // The variant the opener chose (the "tag" property ShowFormCaptioned sets), 0 when none.
  int Tag() const;

  // The three buttons, made here for the dialog to place; their captions are the dialog's.
  QPushButton* SaveBtn;
  QPushButton* ExitBtn;
  QPushButton* HelpBtn;

  // The steps, also run by the buttons.
  void Save();
  void Exit();
  void Help();

  static QString InitFailedText();
  static QString SaveFailedText();

 protected:
  // When the list memos receive their lists: before the read, after it whatever it gave, or
  // with the values (only after a read that succeeded).
  enum class MemoStep { BeforeRead, AfterRead, WithValues };

  // Captions, hints and combo items that name the site.
  virtual void SetSiteTexts() {}
  // The settings selector the variant chooses.
  virtual int Selector() const = 0;
  // The values into the controls; may throw when a value cannot be shown.
  virtual void ValuesToControls(const SettingsState& values) = 0;
  // The controls into an edited copy of the values; false (or a throw) when one holds no value.
  virtual bool ControlsToValues(SettingsState& values) = 0;
  virtual MemoStep ListMemoStep() const { return MemoStep::WithValues; }
  virtual void ListsToMemos(const SettingsState&) {}
  virtual void MemosToLists(SettingsState&) const {}
  // The dialog's change handlers run once on the loaded values.
  virtual void ApplyRules() {}
  // The help page path (behind the help base address) and the anchor after "#".
  virtual QString HelpPage() const;
  virtual QString HelpAnchor() const = 0;

  // A number edit of the dialog: its fallback goes into its Tag before values are copied in;
  // leaving it runs the price-edit check, then rangeRule when given. Values copied
  // in from the settings run no range rule: the other end may still show an unsaved edit.
  void AddNumberEdit(grid::TDBNumberEditX* edit, int fallback, std::function<void()> rangeRule = {});
  // The whole number an edit holds; throws when its text is no number (a failed copy).
  static int NumberOf(const grid::TDBNumberEditX& edit);

  void showEvent(QShowEvent* event) override;

 private:
  void RunShowSteps();
  void FitHeightToTexts();

  struct NumberEdit {
    grid::TDBNumberEditX* edit;
    int fallback;
  };
  std::vector<NumberEdit> numberEdits_;
  bool copyingIn_ = false;
};

}  // namespace velmora::ui
