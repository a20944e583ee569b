// The main window's "选项" page: the number edits, check boxes and combo boxes of the download
// options, the buttons that open the option dialogs, save and restore. The controls carry the
// form file's names. One table binds each control to its key, another holds the enabling rules;
// the page is copied into the settings only by a save.
#pragma once

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace velmora {
struct SettingsState;
}
namespace velmora::grid {
class TDBNumberEditX;
}

namespace velmora::ui {

// Dynamic property set on an opener button whose dialog is not built yet.
inline constexpr char kNoDialogYet[] = "noDialogYet";

class OptionsPage final : public QWidget {
  Q_OBJECT

 public:
  explicit OptionsPage(QWidget* parent = nullptr);

  // Every number edit with its range and its fallback (the Tag an emptied edit takes).
  struct NumberEditRange {
    const char* name;
    grid::TDBNumberEditX* OptionsPage::*edit;
    int minValue;
    int maxValue;
    int fallback;
  };
  static const std::vector<NumberEditRange>& NumberEdits();

  // How a control holds its key's value.
  enum class BindKind { Check, ComboIndex, Number, ImageMode };
  struct Binding {
    const char* control;  // object name
    const char* key;      // SECTION.Key
    BindKind kind;
  };
  // Every bound control in the order a save copies them; KeyEdt is the window's own.
  static const std::vector<Binding>& Bindings();

  // An enabling rule: when its triggers change (and on every load unless it is click-only),
  // its targets are enabled, or shown, exactly when the condition holds.
  struct EnablingRule {
    std::vector<const char*> triggers;
    bool clickOnly;
    bool show;
    bool (*when)(const OptionsPage&);
    std::vector<const char*> targets;
  };
  static const std::vector<EnablingRule>& EnablingRules();

  // The Tag of every number edit: the value an emptied edit falls back to.
  void SetFallbacks();
  // Every rule but the click-only ones, as a load applies them.
  void ApplyEnablingRules();
  // Fallbacks first, then each bound control from its key, then the rules. Change handlers stay
  // quiet: the caller clears ControlsLoaded around it.
  void SettingsToControls(const SettingsState& values);
  // Every bound control into values in the binding order; false at the first number edit that
  // holds no number, the keys before it keeping their new values.
  bool ControlsToSettings(SettingsState& values) const;
  // "&S保 存": the controls copied and, when complete, the selector's sections written; the
  // result reported. OptionsChanged stays set when the save failed, so leaving still asks.
  bool SaveOptionsPage(int selector);
  void ReportSaveResult(const QString& caption, bool success);

  // A bound control by its object name (the top panel's "单页下载" included).
  QWidget* Control(const char* name) const;

  // Number edits.
  grid::TDBNumberEditX* DBListNEdit;
  grid::TDBNumberEditX* ListErrorEdit;
  grid::TDBNumberEditX* DBNEdit;
  grid::TDBNumberEditX* BabyErrorEdit;
  grid::TDBNumberEditX* PageTimeoutEdt;
  grid::TDBNumberEditX* ImageTimeoutEdt;
  grid::TDBNumberEditX* BPageEdit;
  grid::TDBNumberEditX* EPageEdit;
  grid::TDBNumberEditX* PageNumEdit;
  grid::TDBNumberEditX* DownIntervalEdt;
  grid::TDBNumberEditX* MessClearEdt;
  grid::TDBNumberEditX* LapseTimeEdt;
  // Check boxes.
  QCheckBox* Chk_Props;
  QCheckBox* Chk_SaleProps;
  QCheckBox* chk_PropsFile;
  QCheckBox* chk_TbInterface;
  QCheckBox* Chk_DownLoadImage;
  QCheckBox* Chk_ReplaceImage;
  QCheckBox* Chk_AutoDetectMul;
  QCheckBox* Chk_RealTimeDisplay;
  QCheckBox* chk_messall;
  QCheckBox* Chk_Lapse;
  QCheckBox* chk_Soundtips;
  // Combo boxes.
  QComboBox* DownLoadImageModeCbb;
  QComboBox* ImageDirNameCbb;
  QComboBox* DownMessageCbb;
  QComboBox* TaskCbb;
  // Labels the rules switch.
  QLabel* LapseLabel;
  QLabel* DescFailLabel;
  QLabel* ImageDirLabel;
  QLabel* MessCountLabel;
  // Buttons of the option dialogs.
  QPushButton* PriceBtn;
  QPushButton* NumberBtn;
  QPushButton* SaleOptbtn;
  QPushButton* PropsOptBtn;
  QPushButton* DownImageBtn;
  QPushButton* DownImageOptionBtn;
  QPushButton* SaveImageBtn;
  QPushButton* RenameImageBtn;
  QPushButton* ReplaceOptionBtn;
  QPushButton* DescFailOptionBtn;
  QPushButton* LogoFailOptionBtn;
  QPushButton* RenameTbiBtn;
  QPushButton* LogoOrderOptionBtn;
  QPushButton* btnSoundOption;
  // The group "编辑商品信息".
  QPushButton* Button7;
  QPushButton* Button6;
  QPushButton* EditDescBtn;
  QPushButton* DeleteImageBtn;
  QPushButton* btnOtherOption;
  QPushButton* Button3;  // "修改信息"
  QPushButton* Button4;  // "增加信息"
  QPushButton* Button9;  // "其它设置"
  QPushButton* Button5;  // "代理设置"
  QPushButton* SaveBtn;
  QPushButton* RestoreBtn;
  // The top panel's "单页下载", bound with the page; set by the window.
  QCheckBox* Chk_DownloadMode = nullptr;

  // A control of the page changed since the last load or save.
  bool OptionsChanged = false;
  // False while the window loads the controls: their changes then count for nothing.
  bool ControlsLoaded = false;

 private:
  // The change handler of a check box or combo box: its rules, then the flag.
  void SelectChange(const QString& control);
  void RunRules(const QString& trigger);
  // Leaving a number edit: the fallback for an empty one, the cut to its maximum, the page range.
  void NumberEditExit(grid::TDBNumberEditX& edit);
  void PageRangeRule(bool endChanged);
};

}  // namespace velmora::ui
