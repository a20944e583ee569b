// The custom filter dialog and its translation between filter expressions and condition rows.
#include "grid/data/tools/simple_filter_dialog.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/st_column_filter.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/field_value_list.h"
#include "grid/base/tools/value_helpers.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "data/mem_table_interface.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QStyle>

#include <array>
#include <memory>

namespace velmora::grid {

namespace {

struct OperatorRow {
  const char* caption;
  const char* text;
};

// By code: the caption in the operator box and the text it writes. The captions keep their
// historic spelling, which forms and users already know.
constexpr std::array<OperatorRow, kSimpleFilterOperatorCount> kOperators{{
    {"", ""},
    {"equals", "="},
    {"does not equal", "<>"},
    {"is greate than", ">"},
    {"is greate than or equall to", ">="},
    {"is less than", "<"},
    {"is less than or equall to", "<="},
    {"begins with", "~"},
    {"does not begin with", "!~"},
    {"ends with", "~"},
    {"does not end with", "!~"},
    {"contains", "~"},
    {"does not contain", "!~"},
    {"like", "~"},
    {"not like", "!~"},
    {"in list", "in"},
    {"not in list", "!in"},
    {"is blank", "=Null"},
    {"is not blank", "<>Null"},
}};

// Client size and the places the value boxes take.
constexpr int kClientWidth = 410;
constexpr int kClientHeight = 218;
constexpr int kOperatorWidth = 191;
constexpr int kValueLeft = 207;
constexpr int kValueWidth = 193;
constexpr int kRow1Top = 39;
constexpr int kRow2Top = 92;

// A single "%" at the start (not "%%").
bool LeadingPercent(const QString& v) {
  return v.startsWith(QLatin1Char('%')) && !v.startsWith(QLatin1String("%%"));
}
// A single "%" at the end (not preceded by another).
bool TrailingPercent(const QString& v) {
  return v.size() >= 2 ? v.endsWith(QLatin1Char('%')) && v[v.size() - 2] != QLatin1Char('%')
                       : v == QLatin1String("%");
}

// Its mnemonic checks the button at once: Qt's shortcut only animates a click that lands a
// moment later, after an Enter typed straight after it would already have closed the dialog, and
// after the other button chosen meanwhile, which it would uncheck again.
class TConjunctionButtonX : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::Shortcut && isEnabled() && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
      setFocus(Qt::ShortcutFocusReason);
      setChecked(true);
      return true;
    }
    return QRadioButton::event(event);
  }
};

}  // namespace

QString SimpleFilterOperatorCaption(int code) {
  return code >= 0 && code < kSimpleFilterOperatorCount ? QString::fromLatin1(kOperators[size_t(code)].caption)
                                                        : QString();
}

bool IsTextOnlySimpleFilterOperator(int code) { return code >= 7 && code <= 14; }

TSimpleFilterConditionX LoadSimpleFilterCondition(TSTFilterOperatorX op, const Variant& operand,
                                                  const TSTColumnFilterX* filter) {
  TSimpleFilterConditionX row;
  row.value = FormatFilterValueList(op, operand, filter);
  switch (op) {
    case fopEqualX: row.code = 1; break;
    case fopNotEqualX: row.code = 2; break;
    case fopGreaterThanX: row.code = 3; break;
    case fopLessThanX: row.code = 5; break;
    case fopGreaterOrEqualX: row.code = 4; break;
    case fopLessOrEqualX: row.code = 6; break;
    case fopInX: row.code = 15; break;
    case fopNotInX: row.code = 16; break;
    case fopNullX:
    case fopEqualNullX: row.code = 17; row.value.clear(); break;
    case fopNotNullX:
    case fopNotEqualNullX: row.code = 18; row.value.clear(); break;
    case fopLikeX:
    case fopNotLikeX: {
      const bool negated = op == fopNotLikeX;
      const bool lead = LeadingPercent(row.value);
      const bool trail = row.value.size() > 1 && TrailingPercent(row.value);
      if (lead && trail) {
        row.code = negated ? 12 : 11;
        row.value = row.value.mid(1, row.value.size() - 2);
      } else if (lead) {
        row.code = negated ? 10 : 9;
        row.value = row.value.mid(1);
      } else if (trail) {
        row.code = negated ? 8 : 7;
        row.value.chop(1);
      } else {
        row.code = negated ? 14 : 13;
      }
      break;
    }
    default: row.code = 0; break;
  }
  return row;
}

QString SimpleFilterRowText(const TSimpleFilterConditionX& row, TSTFilterDataKindX kind) {
  const int code = row.code >= 0 && row.code < kSimpleFilterOperatorCount ? row.code : 0;
  const QString op = QString::fromLatin1(kOperators[size_t(code)].text);
  if (code == 17 || code == 18) return op;
  QString v = row.value;
  if (code == 7 || code == 8 || code == 11 || code == 12) v += QLatin1Char('%');
  if (code >= 9 && code <= 12) v.prepend(QLatin1Char('%'));
  // The pattern's own "%" count as a value: an empty "contains" keeps every non-null text.
  if (v.isEmpty()) return QString();
  if ((kind == fdkStringX && v.startsWith(QLatin1Char(' '))) || v.contains(QLatin1Char('(')) ||
      v.contains(QLatin1Char(')'))) {
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    v = QLatin1Char('\'') + v + QLatin1Char('\'');
  }
  if (code == 15 || code == 16) v = QLatin1Char('(') + v + QLatin1Char(')');
  return op + v;
}

QString SimpleFilterText(const TSimpleFilterConditionX& first, const TSimpleFilterConditionX& second, bool useOr,
                         TSTFilterDataKindX kind) {
  const QString a = SimpleFilterRowText(first, kind);
  const QString b = SimpleFilterRowText(second, kind);
  if (b.isEmpty()) return a;
  // A condition on the second line alone is the filter, not a conjunction with nothing before it.
  if (a.isEmpty()) return b;
  return a + (useOr ? QLatin1String(" OR ") : QLatin1String(" AND ")) + b;
}

// ---- the dialog ----------------------------------------------------------------------------------------------------

TDBGridXSimpleFilterDialog::TDBGridXSimpleFilterDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Custom filter"));
  setFixedSize(kClientWidth, kClientHeight);
  auto* caption = new QLabel(QStringLiteral("Show records where:"), this);
  Place(caption, QRect(8, 6, kClientWidth - 16, 16));
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  Place(line, QRect(8, 24, kClientWidth - 16, 4));
  operator1_ = new QComboBox(this);
  operator2_ = new QComboBox(this);
  value1_ = new TDBComboBoxX(this);
  value2_ = new TDBComboBoxX(this);
  operator1_->setObjectName(QStringLiteral("Operator1"));
  operator2_->setObjectName(QStringLiteral("Operator2"));
  value1_->setObjectName(QStringLiteral("Edit1"));
  value2_->setObjectName(QStringLiteral("Edit2"));
  Place(operator1_, QRect(8, kRow1Top, kOperatorWidth, 22));
  Place(value1_, QRect(kValueLeft, kRow1Top, kValueWidth, 22));
  and_ = new TConjunctionButtonX(QStringLiteral("&And"), this);
  or_ = new TConjunctionButtonX(QStringLiteral("&Or"), this);
  Place(and_, QRect(40, 66, 80, 20));
  Place(or_, QRect(140, 66, 80, 20));
  and_->setChecked(true);
  Place(operator2_, QRect(8, kRow2Top, kOperatorWidth, 22));
  Place(value2_, QRect(kValueLeft, kRow2Top, kValueWidth, 22));
  auto* hint1 = new QLabel(QStringLiteral("Use '_' to represent any single character"), this);
  auto* hint2 = new QLabel(QStringLiteral("Use '%' to represent any series of characters"), this);
  Place(hint1, QRect(8, 124, 280, 16));
  Place(hint2, QRect(8, 142, 280, 16));
  error_ = new QLabel(this);
  Place(error_, QRect(8, 162, kClientWidth - 16, 16));
  error_->setStyleSheet(QStringLiteral("color: #c00000"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Place(ok, QRect(kClientWidth - 8 - 2 * 80 - 8, kClientHeight - 8 - 26, 80, 26));
  Place(cancel, QRect(kClientWidth - 8 - 80, kClientHeight - 8 - 26, 80, 26));
  PlaceAll();
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TDBGridXSimpleFilterDialog::~TDBGridXSimpleFilterDialog() = default;

void TDBGridXSimpleFilterDialog::Place(QWidget* widget, const QRect& leftToRight) {
  places_.emplace_back(widget, leftToRight);
}

void TDBGridXSimpleFilterDialog::PlaceAll() {
  // The controls stand where they are given left to right; right to left the form reads from
  // its right edge, as a laid-out form would.
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  for (const auto& [widget, r] : places_) {
    widget->setGeometry(QStyle::visualRect(layoutDirection(), rect(), r));
    // A label aligns by its text's own direction: a left to right text would stay at the left
    // edge of the mirrored form.
    if (auto* label = qobject_cast<QLabel*>(widget))
      label->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft));
  }
}

void TDBGridXSimpleFilterDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) PlaceAll();
}

TDBGridXSimpleFilterDialog& TDBGridXSimpleFilterDialog::Instance() {
  static QPointer<TDBGridXSimpleFilterDialog> dialog;
  if (!dialog) dialog = new TDBGridXSimpleFilterDialog(nullptr);
  return *dialog;
}

void TDBGridXSimpleFilterDialog::FillOperators(QComboBox* box, bool textOperators) {
  box->clear();
  for (int code = 0; code < kSimpleFilterOperatorCount; ++code) {
    if (IsTextOnlySimpleFilterOperator(code) && !textOperators) continue;
    box->addItem(SimpleFilterOperatorCaption(code), code);
  }
  box->setMaxVisibleItems(box->count());
}

void TDBGridXSimpleFilterDialog::SetCondition(int row, const TSimpleFilterConditionX& condition) {
  QComboBox* box = OperatorBox(row);
  const int index = box->findData(condition.code);
  box->setCurrentIndex(index >= 0 ? index : 0);
  ValueBox(row)->SetText(condition.value);
}

TSimpleFilterConditionX TDBGridXSimpleFilterDialog::Condition(int row) const {
  QComboBox* box = OperatorBox(row);
  TSimpleFilterConditionX condition;
  condition.code = box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
  condition.value = ValueBox(row)->Text();
  return condition;
}

void TDBGridXSimpleFilterDialog::LoadColumn(TColumnX* column) {
  column_ = WeakRef<TColumnX>(column);
  forColumn_ = column != nullptr;
  error_->clear();
  Field* field = column ? column->GetField() : nullptr;
  // The operators follow the field; the values are quoted as the filter reads them (pick-list
  // and lookup texts of a number column are texts).
  kind_ = column ? column->STFilter().ExpressionDataKind() : fdkStringX;
  const bool textOperators = !field || FilterDataKindOfField(field) == fdkStringX;
  FillOperators(operator1_, textOperators);
  FillOperators(operator2_, textOperators);
  QStringList values;
  if (column) {
    TSTColumnFilterX& filter = column->STFilter();
    if (IMemTableDataFieldValueListX* kept = filter.ValueList()) {
      values = kept->GetValues();
    } else if (filter.ListSource() && filter.ListSource()->GetDataSet() && filter.ListSource()->GetDataSet()->Active()) {
      TDatasetFieldValueListX list;
      list.SetDataSource(filter.ListSource());
      list.SetFieldName(filter.ListField.isEmpty() ? column->FieldName() : filter.ListField);
      values = list.GetValues();
    } else if (DataSet* ds = column->Grid() ? column->Grid()->DataLinkX().GetDataSet() : nullptr;
               ds && ds->MemTable()) {
      for (const Variant& v : ds->MemTable()->DistinctValues(column->FieldName(), QString())) values << v.ToString();
    }
  }
  for (TDBComboBoxX* box : {value1_, value2_}) {
    box->SetItems(values);
    box->SetText(QString());
  }
  TSTFilterExpressionX e = column ? column->STFilter().Expression() : TSTFilterExpressionX{};
  if (column && !column->STFilter().ListSource() && column->HasKeyItems() && column->HasPickItems()) {
    // Keys are shown as the pick-list texts the user knows.
    auto show = [column](Variant& operand) {
      auto one = [column](const Variant& v) {
        const int i = column->KeyList().indexOf(v.ToString());
        return i >= 0 && i < column->PickList().size() ? Variant(column->PickList()[i]) : v;
      };
      if (operand.IsArray()) {
        std::vector<Variant> shown;
        for (const Variant& v : operand.Elements()) shown.push_back(one(v));
        operand = Variant(std::move(shown));
      } else if (!operand.IsEmpty()) {
        operand = one(operand);
      }
    };
    show(e.FirstOperand);
    show(e.SecondOperand);
  }
  // Keys of a list dataset are shown as its list values, which the filter turns back into keys.
  const TSTColumnFilterX* filter = column ? &column->STFilter() : nullptr;
  SetCondition(0, LoadSimpleFilterCondition(e.FirstOperator, e.FirstOperand, filter));
  SetCondition(1, LoadSimpleFilterCondition(e.SecondOperator, e.SecondOperand, filter));
  (e.Conjunction == fopOrX ? or_ : and_)->setChecked(true);
  // Each use starts on the first operator as a new dialog would, not on the button that closed
  // the last one: Enter there would cancel.
  operator1_->setFocus();
}

void TDBGridXSimpleFilterDialog::accept() {
  if (forColumn_ && !column_) {
    // Its column went meanwhile: there is nothing to write the condition to.
    QDialog::reject();
    return;
  }
  if (TColumnX* column = column_.get()) {
    const QString text = SimpleFilterText(Condition(0), Condition(1), or_->isChecked(), kind_);
    try {
      column->STFilter().SetExpressionText(text);
    } catch (const GridLibraryError& e) {
      error_->setText(e.Message());
      return;
    }
  }
  QDialog::accept();
}

bool ShowSimpleFilterDialog(TColumnX* column) {
  TDBGridXSimpleFilterDialog& dialog = TDBGridXSimpleFilterDialog::Instance();
  dialog.LoadColumn(column);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    dialog.move(screen->availableGeometry().center() - dialog.rect().center());
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace velmora::grid
