// The main window's "选项" page: the number edits, check boxes and combo boxes of the download
// options, the buttons that open the option dialogs, save and restore. The controls carry the
// form file's names; the enabling rules between them live here.
#pragma once

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace velmora::grid {
class TDBNumberEditX;
}

namespace velmora::ui {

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

  // The Tag of every number edit: the value an emptied edit falls back to.
  void SetFallbacks();
  // The enabling rules between the page's controls.
  void ApplyEnablingRules();
  // The integer a number edit's text gives, "￥" and "," ignored; false when it is none.
  static bool ReadInteger(const grid::TDBNumberEditX& edit, int& value);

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
  QPushButton* SaveBtn;
  QPushButton* RestoreBtn;

  // A control of the page changed since the last load or save.
  bool OptionsChanged = false;
  // False while the window loads the controls: their changes then count for nothing.
  bool ControlsLoaded = false;
};

}  // namespace velmora::ui
