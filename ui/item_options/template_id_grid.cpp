// The stand-in grid: a table model that reads the dataset through a data link whose window
// holds every row, and a table view that follows the dataset's current row both ways.
#include "ui/item_options/template_id_grid.h"

#include "data/data_link.h"
#include "data/data_source.h"
#include "data/dataset.h"
#include "data/field.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace velmora::ui {

class DataSetTableModel final : public QAbstractTableModel {
 public:
  // Rows are the dataset's records and columns come from columns_, with each column's field looked
  // up by name. Every structural change the link reports becomes a full model reset.
  DataSetTableModel(std::vector<GridColumn> columns, QObject* parent)
      : QAbstractTableModel(parent), columns_(std::move(columns)), link_(*this) {}
  // Detaching the link first means it no longer has a source while the rest of the model is
  // destroyed.
  ~DataSetTableModel() override { link_.SetDataSource(nullptr); }

  void SetDataSource(DataSource* source) {
    link_.SetDataSource(source);
    // The reset happens even if the link raises no notification for the swap, and it also resizes
    // the link's window to the new record count.
    Reset();
  }
  // An inactive link counts as no dataset, so every reader below sees null and shows nothing.
  DataSet* Set() const { return link_.Active() ? link_.GetDataSet() : nullptr; }
  // The row of the dataset's current record, -1 without one.
  int CurrentRow() const {
    DataSet* set = Set();
    return set && !set->IsEmpty() ? link_.ActiveRecord() : -1;
  }

  int rowCount(const QModelIndex& parent) const override {
    DataSet* set = Set();
    // This is a flat table, so any valid parent has no children. The count is the same RecordCount
    // that Reset used to size the window.
    return parent.isValid() || !set ? 0 : set->RecordCount();
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(columns_.size()); }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    Field* field = FieldOf(index.column());
    // A row past the window's record count reads as empty instead of pointing the window outside
    // its rows.
    if (!field || index.row() >= link_.RecordCount()) return {};
    // link_ is mutable so that this const read can move the window's active record onto the row
    // before the field is read.
    ScopedActiveRecord row(link_, index.row());
    return field->AsString();
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    // section is not range-checked. The view asks only for horizontal sections below columnCount.
    if (role == Qt::DisplayRole) return columns_[size_t(section)].title;
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    DataSet* set = Set();
    // A cell is editable only when the dataset accepts changes and the column's field exists in
    // it.
    if (set && set->CanModify() && FieldOf(index.column())) f |= Qt::ItemIsEditable;
    return f;
  }

  // Typing into a cell: the record made current and put into edit, the field set.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    DataSet* set = Set();
    Field* field = FieldOf(index.column());
    if (role != Qt::EditRole || !set || !field) return false;
    try {
      // Moving to another row may post the row left behind. If that post throws, the catch below
      // reports it and nothing is written.
      MoveTo(index.row());
      // Retyping the same text on a browsing row changes nothing and does not start an edit, so
      // PostPendingRow later finds nothing to post.
      if (field->AsString() == value.toString() && set->State() == dsBrowse) return true;
      // A row already in edit or insert keeps its state and only takes the new field value.
      if (set->State() == dsBrowse) set->Edit();
      field->SetAsString(value.toString());
      return true;
    } catch (const std::exception& e) {
      // Errors go to the owner's box instead of escaping into Qt's item delegate.
      if (OnError) OnError(QString::fromUtf8(e.what()));
      return false;
    }
  }

  // Throws what the post of a pending row throws.
  void MoveTo(int row) {
    DataSet* set = Set();
    const int current = CurrentRow();
    // The move is relative to the current record. For example, current 2 and row 5 gives
    // MoveBy(3). Nothing moves without a current record or when the row is already current.
    if (set && current >= 0 && row != current) set->MoveBy(row - current);
  }

  std::function<void()> OnCurrentMoved;
  std::function<void()> OnReset;
  std::function<void(const QString&)> OnError;

 private:
  class Link final : public DataLink {
   public:
    explicit Link(DataSetTableModel& model) : model_(model) {}

   protected:
    void ActiveChanged() override { model_.Reset(); }
    void DataSetChanged() override { model_.Reset(); }
    // A non-zero distance shifts which records the window holds, so the view's rows no longer
    // match and the model resets. A zero distance only moved the current record, so the view just
    // follows it.
    void DataSetScrolled(int distance) override {
      if (distance != 0) {
        model_.Reset();
      } else if (model_.OnCurrentMoved) {
        model_.OnCurrentMoved();
      }
    }
    void RecordChanged(Field* field) override {
      // A null field stands for the whole record changing, which is handled like a structural
      // change.
      if (!field) {
        model_.Reset();
        return;
      }
      const int row = model_.CurrentRow();
      // Only the current row is repainted, across all its cells. With 3 columns and current row 4,
      // the range is (4,0) to (4,2).
      if (row >= 0) emit model_.dataChanged(model_.index(row, 0), model_.index(row, model_.columnCount({}) - 1));
    }

   private:
    DataSetTableModel& model_;
  };

  Field* FieldOf(int column) const {
    DataSet* set = Set();
    // The lookup is by field name on every call. An out-of-range column or an unknown field name
    // gives null, which makes the cell empty and read-only.
    return set && column >= 0 && column < int(columns_.size()) ? set->FindField(columns_[size_t(column)].field)
                                                               : nullptr;
  }

  void Reset() {
    // A link notification that arrives while this reset runs returns here at once, so
    // beginResetModel is never nested.
    if (resetting_) return;
    resetting_ = true;
    // With 10 records the window is sized to 11 rows, one more than the record count.
    beginResetModel();
    // The window holds every row, so a row of the view is a row of the window.
    if (DataSet* set = Set()) link_.SetBufferCount(set->RecordCount() + 1);
    endResetModel();
    resetting_ = false;
    // The owner is told only after the flag is cleared, so it may re-select the current row
    // without that row being lost to a pending reset.
    if (OnReset) OnReset();
  }

  const std::vector<GridColumn> columns_;
  // Reading a row points the window at it for the read.
  mutable Link link_;
  bool resetting_ = false;
};

TTemplateIdTable::TTemplateIdTable(std::vector<GridColumn> columns, const QString& footerText, QWidget* parent)
    : QWidget(parent),
      model_(new DataSetTableModel(std::move(columns), this)),
      table_(new QTableView(this)),
      footerText_(new QLabel(this)),
      footerCount_(new QLabel(this)),
      footer_(footerText) {
  table_->setObjectName(QStringLiteral("TemIdGrid"));
  table_->setModel(model_);
  // Whole-row, single selection matches the dataset's one current record.
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Double click is not an edit trigger, which leaves it free for OnDblClick.
  table_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
  table_->setTabKeyNavigation(true);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  // Each row is 8 pixels taller than a line of the table's font.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
  footerText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* footer = new QHBoxLayout;
  footer->addWidget(footerText_, 1);
  footer->addWidget(footerCount_, 1);
  footer->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(table_, 1);
  layout->addLayout(footer);

  model_->OnError = [this](const QString& message) { ReportError(message); };
  // After a reset, and after a move inside the window, the view's current cell is put back on the
  // dataset's current record.
  model_->OnReset = [this] { FollowDataSet(); };
  model_->OnCurrentMoved = [this] { FollowDataSet(); };
  // The user's row becomes the dataset's current record; a row that cannot be left stays.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // following_ is set while FollowDataSet moves the view, so that change is not sent
            // back into the dataset as a move.
            if (following_ || !current.isValid()) return;
            try {
              model_->MoveTo(current.row());
            } catch (const std::exception& e) {
              ReportError(QString::fromUtf8(e.what()));
              // After a failed move, the selection is put back on the dataset's row, which did not
              // change.
              FollowDataSet();
            }
          });
  connect(table_, &QTableView::doubleClicked, this, [this] {
    if (OnDblClick) OnDblClick();
  });
  // Leaving the grid (its cell editor included) posts the row.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // Focus moving between the table and its own cell editor stays inside the grid, so only
    // leaving the grid altogether posts the row.
    const auto inside = [this](QWidget* w) { return w && (w == table_ || table_->isAncestorOf(w)); };
    if (inside(old) && !inside(now)) PostPendingRow();
  });
}

// The model is a child widget destroyed after this body runs, so its source is dropped here first.
TTemplateIdTable::~TTemplateIdTable() { model_->SetDataSource(nullptr); }

void TTemplateIdTable::SetDataSource(DataSource* source) {
  source_ = source;
  model_->SetDataSource(source);
}

void TTemplateIdTable::SetFooterOn(bool on) {
  footerOn_ = on;
  RecalcFooter();
}

void TTemplateIdTable::RecalcFooter() {
  // The count is the model's row count, which is zero without an active dataset.
  const int rows = model_->rowCount({});
  footerText_->setText(footerOn_ ? footer_ : QString());
  footerCount_->setText(footerOn_ ? QString::number(rows) : QString());
}

QStringList TTemplateIdTable::FooterTexts() const { return {footerText_->text(), footerCount_->text()}; }

void TTemplateIdTable::PostPendingRow() {
  DataSet* set = model_->Set();
  if (!set) return;
  try {
    // A browsing row is neither posted nor cancelled.
    if (set->State() == dsInsert && !set->Modified())
      set->Cancel();
    else if (set->State() == dsEdit || set->State() == dsInsert)
      set->Post();
  } catch (const std::exception& e) {
    // The row stays in edit with what was typed.
    ReportError(QString::fromUtf8(e.what()));
  }
  // The footer is recalculated even after an error, because a post or cancel can change the record
  // count.
  RecalcFooter();
}

void TTemplateIdTable::FollowDataSet() {
  following_ = true;
  const int row = model_->CurrentRow();
  if (row >= 0)
    table_->setCurrentIndex(model_->index(row, std::max(0, table_->currentIndex().column())));
  following_ = false;
}

void TTemplateIdTable::ReportError(const QString& message) {
  if (OnError) OnError(message);
}

}  // namespace velmora::ui
