// The image naming dialogs: one form for the description images (RENAMEIMAGE) and for the main
// and sale-property images (the two RENAMETBI sets, chosen by the variant). Each rule set picks
// a base name, the suffix that tells several images apart, and a character replacement; the
// form shows the names the first three images of an item would get.
#pragma once

#include "ui/options/option_dialog.h"

#include <QStringList>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;

namespace velmora::ui {

class TListMemo;
struct KeyBinding;

// The names of an item's first three images under a rule set: suffixKind 0 digits, 1 capitals,
// 2 small letters; width 1..10; position 0 before the name, 1 after it; sale the sale-property
// set (suffixes from "10" or "AA"). The same suffixes as the download's naming gives.
QStringList NamePreview(int suffixKind, int width, int position, bool firstKeepsName, bool sale,
                        const QString& base);

class TRenameForm : public TOptionDialog {
  Q_OBJECT

 public:
  QLabel* TopMemo;
  QComboBox* NominateCbb;
  QCheckBox* chkFirstOrgin;
  QButtonGroup* rgMulSeparate;
  QButtonGroup* rgMulPosition;
  QComboBox* cbbMulCount;
  QCheckBox* chkCharReplace;
  QLabel* mmoCharReplace;
  TListMemo* mmoChar1;
  TListMemo* mmoChar2;
  QCheckBox* chkDXX;
  QCheckBox* chkQBJ;
  QCheckBox* chkKG;
  QLabel* mmoMulDemo;

  bool ValuesLoaded() const { return valuesLoaded_; }

 protected:
  // prefix is "Image" or "Tbi": the controls' names follow it.
  TRenameForm(const QString& prefix, QWidget* parent);

  // The rule set the variant chooses.
  struct RuleSet {
    int selector;
    const char* const* keys;  // nominate, first, separate, position, count, replace, DXX, QBJ, KG
    QStringList SettingsState::* findList;
    QStringList SettingsState::* replaceList;
    bool sale;
  };
  virtual RuleSet Set() const = 0;
  // The caption and the top hint in the site's words.
  virtual QString Caption() const = 0;
  virtual QString HintText() const = 0;

  void SetSiteTexts() override;
  int Selector() const override { return Set().selector; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  void ListsToMemos(const SettingsState& values) override;
  void MemosToLists(SettingsState& values) const override;
  void ApplyRules() override;

 private:
  std::vector<KeyBinding> Bindings() const;
  void SuffixRule();
  void ReplacementRule();
  void ShowNamePreview();

  QList<QWidget*> suffixControls_;
  QList<QWidget*> replaceControls_;
  bool valuesLoaded_ = false;
};

// Description images, selector 39.
class TRenameImageFrm final : public TRenameForm {
  Q_OBJECT

 public:
  explicit TRenameImageFrm(QWidget* parent = nullptr);

 protected:
  RuleSet Set() const override;
  QString Caption() const override;
  QString HintText() const override;
  QString HelpPage() const override;
  QString HelpAnchor() const override { return QStringLiteral("Picturenaming"); }
};

// Main images (variant 0, selector 41) and sale-property images (variant 1, selector 42).
class TRenameTbiFrm final : public TRenameForm {
  Q_OBJECT

 public:
  explicit TRenameTbiFrm(QWidget* parent = nullptr);

 protected:
  RuleSet Set() const override;
  QString Caption() const override;
  QString HintText() const override;
  QString HelpAnchor() const override { return QStringLiteral("LogoImageRename"); }
};

}  // namespace velmora::ui
