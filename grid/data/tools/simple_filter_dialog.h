// The custom filter dialog: one or two conditions, each an operator and a value, joined by AND
// or OR, read from a column's filter and written back as its filter text. The translation
// between conditions and text is kept apart from the dialog so it can be checked alone.
#pragma once

#include "grid/data/grid/st_filter_expression.h"

#include "data/life_token.h"

#include <QDialog>
#include <QRect>
#include <QString>

#include <utility>
#include <vector>

class QComboBox;
class QRadioButton;
class QLabel;

namespace velmora::grid {

class TColumnX;
class TDBComboBoxX;
class TSTColumnFilterX;

// One condition row: the operator's code in the dialog's list and the value box text.
struct TSimpleFilterConditionX {
  int code = 0;
  QString value;
  friend bool operator==(const TSimpleFilterConditionX&, const TSimpleFilterConditionX&) = default;
};

inline constexpr int kSimpleFilterOperatorCount = 19;
// The caption of an operator code (row 0 is the empty one).
QString SimpleFilterOperatorCaption(int code);
// Operator codes 7 to 14 work on text only.
bool IsTextOnlySimpleFilterOperator(int code);
// A condition of an expression as the dialog shows it: "like" with a %..% value reads as
// "contains" without them, and so on.
TSimpleFilterConditionX LoadSimpleFilterCondition(TSTFilterOperatorX op, const Variant& operand,
                                                  const TSTColumnFilterX* filter = nullptr);
// A row as filter text; empty when it says nothing.
QString SimpleFilterRowText(const TSimpleFilterConditionX& row, TSTFilterDataKindX kind);
// Both rows joined: the first alone when the second is empty.
QString SimpleFilterText(const TSimpleFilterConditionX& first, const TSimpleFilterConditionX& second, bool useOr,
                         TSTFilterDataKindX kind);

class TDBGridXSimpleFilterDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TDBGridXSimpleFilterDialog(QWidget* parent = nullptr);
  ~TDBGridXSimpleFilterDialog() override;

  // Fills both rows from the column's filter (operators fitting its field, values from its
  // value list).
  void LoadColumn(TColumnX* column);
  QComboBox* OperatorBox(int row) const { return row == 0 ? operator1_ : operator2_; }
  TDBComboBoxX* ValueBox(int row) const { return row == 0 ? value1_ : value2_; }
  QRadioButton* AndButton() const { return and_; }
  QRadioButton* OrButton() const { return or_; }
  QLabel* ErrorLabel() const { return error_; }
  TSimpleFilterConditionX Condition(int row) const;

  // The one dialog of the process, made on first use.
  static TDBGridXSimpleFilterDialog& Instance();

 public slots:
  // Hands the text to the column; a text that does not parse keeps the dialog open.
  void accept() override;

 protected:
  // Right to left the controls stand mirrored.
  void changeEvent(QEvent* event) override;

 private:
  void Place(QWidget* widget, const QRect& leftToRight);
  void PlaceAll();
  void FillOperators(QComboBox* box, bool textOperators);
  void SetCondition(int row, const TSimpleFilterConditionX& condition);

  QComboBox* operator1_;
  QComboBox* operator2_;
  TDBComboBoxX* value1_;
  TDBComboBoxX* value2_;
  QRadioButton* and_;
  QRadioButton* or_;
  QLabel* error_;
  std::vector<std::pair<QWidget*, QRect>> places_;
  // The grid may remake its columns while the dialog is open: held weakly.
  WeakRef<TColumnX> column_;
  bool forColumn_ = false;
  TSTFilterDataKindX kind_ = fdkStringX;
};

// Shows the dialog modally for a column; true after OK.
bool ShowSimpleFilterDialog(TColumnX* column);

}  // namespace velmora::grid
