// The freight template editor: a record editor over table SetTemId, not an option dialog.
#include "ui/item_options/template_id_form.h"

#include "data/data_source.h"
#include "data/field.h"
#include "data/sqlite_query_dataset.h"
#include "data/template_id_table.h"
#include "foundation/site.h"
#include "grid/data/grid/column_footer.h"
#include "grid/data/grid/db_grid.h"
#include "grid/data/grid/grid_sum_list.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/prompt_service.h"
#include "ui/controls/push_button_keys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace velmora::ui {

using namespace velmora::grid;

namespace {

// The button is owned by parent and given an object name so it can be found by name. PressOnEnter
// is applied to it before it is returned.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  PressOnEnter(*button);
  return button;
}

// The icon comes from the parent's style, so parent must not be null. The hint becomes the
// button's tooltip.
QToolButton* NavButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(hint);
  return button;
}

// Reads a field of the current row as text. A field the query lacks gives an empty text instead of
// failing, so Choose always passes two strings.
QString FieldText(SqliteQueryDataSet& query, const char* name) {
  Field* field = query.FindField(QString::fromLatin1(name));
  return field ? field->AsString() : QString();
}

// Three columns with centred titles; the shop's footer says "合计：" beside the row count.
TDBGridX* MakeTemIdGrid(QWidget* parent) {
  auto* grid = new TDBGridX(parent);
  grid->setObjectName(QStringLiteral("TemIdGrid"));
  grid->SetOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                   dgAlwaysShowSelection | dgConfirmDelete | dgCancelOnExit);
  // The footer row is what the shop column's "合计：" text and the count in the ByID column are drawn
  // in.
  grid->SetFooterRowCount(1);
  const struct {
    const char* field;
    const char16_t* title;
    int width;
  } columns[] = {{"ShopName", u"店铺名称", 180}, {"ByID", u"包邮运费模板ID", 180}, {"BbyID", u"不包邮运费模板ID", 180}};
  for (const auto& c : columns) {
    TColumnX* column = grid->DBColumns().AddColumn();
    column->SetFieldName(QString::fromLatin1(c.field));
    column->Title().SetCaption(QString::fromUtf16(c.title));
    column->Title().SetAlignment(taCenter);
    column->SetWidth(c.width);
  }
  // Columns are added in table order, so index 0 is ShopName and index 1 is ByID, which holds the
  // count footer.
  TColumnX* shop = grid->GetColumn(0);
  shop->Footer().SetValueType(fvtStaticText);
  shop->Footer().SetValue(QStringLiteral("合计："));
  shop->Footer().SetAlignment(taRightJustify);
  grid->GetColumn(1)->Footer().SetValueType(fvtCount);
  return grid;
}

}  // namespace

// Members are initialised in their declared order. query_ must exist before dsTemId_, because the
// data source is built over the query's pointer.
TTemplateIDFrm::TTemplateIDFrm(SqlConnection* connection, QWidget* parent)
    : QDialog(parent),
      Memo1(MakeHintMemo(this)),
      TemIdGrid(MakeTemIdGrid(this)),
      FirstBtn(NavButton(this, "FirstBtn", QStyle::SP_MediaSkipBackward, QStringLiteral("第一条"))),
      PriorBtn(NavButton(this, "PriorBtn", QStyle::SP_MediaSeekBackward, QStringLiteral("上一条"))),
      NextBtn(NavButton(this, "NextBtn", QStyle::SP_MediaSeekForward, QStringLiteral("下一条"))),
      LastBtn(NavButton(this, "LastBtn", QStyle::SP_MediaSkipForward, QStringLiteral("最后一条"))),
      SelectBtn(Button(this, "SelectBtn", QStringLiteral("&S选 择"))),
      RefreshBtn(Button(this, "RefreshBtn", QStringLiteral("&R刷 新"))),
      EditBtn(Button(this, "EditBtn", QStringLiteral("&E修 改 "))),
      AddBtn(Button(this, "AddBtn", QStringLiteral("&A添 加"))),
      DeleteBtn(Button(this, "DeleteBtn", QStringLiteral("&D删 除"))),
      ExitBtn(Button(this, "ExitBtn", QStringLiteral("&T退 出"))),
      HelpBtn(Button(this, "HelpBtn", QStringLiteral("&H帮 助"))),
      query_(std::make_unique<SqliteQueryDataSet>(connection)),
      dsTemId_(std::make_unique<DataSource>(query_.get())) {
  setObjectName(QStringLiteral("TemplateIDFrm"));
  setWindowTitle(QStringLiteral("选择店铺对应的运费模板ID"));
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setText(QStringLiteral("这里可以输入多个店铺的运费模板ID。下载的数据要上传到哪个店铺，请先选择该店铺的运费模板ID。\n"
                                "软件下载时根据宝贝是否包邮选择对应的模板ID。"));
  query_->SetName(QStringLiteral("AdqTemId"));
  // Double-clicking a row does the same as the select button.
  TemIdGrid->OnDblClick = [this](TCustomGridX*) { Choose(); };
  // The row the grid was editing is posted when the focus leaves it.
  TemIdGrid->OnExit = [this](TCustomGridX*) {
    // A post happens only while a row is being inserted or edited; if it fails, the error is shown
    // and the row stays unposted. The footer is recounted in either case so it includes a newly
    // added row.
    if (query_->State() == dsInsert || query_->State() == dsEdit) Try([this] { query_->Post(); });
    RecalcFooter();
  };

  connect(FirstBtn, &QToolButton::clicked, this, [this] { Try([this] { query_->First(); }); });
  connect(PriorBtn, &QToolButton::clicked, this, [this] { Try([this] { query_->Prior(); }); });
  connect(NextBtn, &QToolButton::clicked, this, [this] { Try([this] { query_->Next(); }); });
  connect(LastBtn, &QToolButton::clicked, this, [this] { Try([this] { query_->Last(); }); });
  connect(SelectBtn, &QPushButton::clicked, this, [this] { Choose(); });
  connect(RefreshBtn, &QPushButton::clicked, this, [this] { Refresh(); });
  connect(EditBtn, &QPushButton::clicked, this, [this] { EditRow(); });
  connect(AddBtn, &QPushButton::clicked, this, [this] { AddRow(); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteRow(); });
  connect(ExitBtn, &QPushButton::clicked, this, &QDialog::hide);
  connect(HelpBtn, &QPushButton::clicked, this, [this] { Help(); });
  // Both data and state changes refresh which navigator buttons are enabled. The subscriptions are
  // stored so the destructor can drop them first.
  subscriptions_.push_back(dsTemId_->OnDataChange.Subscribe([this](DataSource&, Field*) { UpdateNavigator(); }));
  subscriptions_.push_back(dsTemId_->OnStateChange.Subscribe([this](DataSource&) { UpdateNavigator(); }));

  auto* navigator = new QHBoxLayout;
  for (QToolButton* b : {FirstBtn, PriorBtn, NextBtn, LastBtn}) navigator->addWidget(b);
  navigator->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {SelectBtn, RefreshBtn, EditBtn, AddBtn, DeleteBtn, ExitBtn, HelpBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo1);
  layout->addLayout(navigator);
  layout->addWidget(TemIdGrid, 1);
  layout->addLayout(buttons);
  resize(620, 400);
}

// Teardown order matters. Subscriptions are dropped first so no UpdateNavigator call reaches a
// half-destroyed form. Then the sum list is stopped and the grid is detached before the data
// source it points to is freed.
TTemplateIDFrm::~TTemplateIDFrm() {
  subscriptions_.clear();
  TemIdGrid->SumList().SetActive(false);
  TemIdGrid->SetDataSource(nullptr);
  dsTemId_.reset();
}

// Only shows started by the program, not by the window system, attach the grid and reopen the
// table, so each open reloads the rows. The sum list is switched on after the open so the footer
// counts the loaded rows.
void TTemplateIDFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  if (!TemIdGrid->GetDataSource()) TemIdGrid->SetDataSource(dsTemId_.get());
  Try([this] { OpenTemplateIdTable(*query_); });
  TemIdGrid->SumList().SetActive(true);
  UpdateNavigator();
}

// Works as the counterpart of showEvent: a hide started by the program closes the query and stops
// the sum list, so nothing stays open between uses.
void TTemplateIDFrm::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (event->spontaneous()) return;
  query_->Close();
  TemIdGrid->SumList().SetActive(false);
}

// The two ids are handed over only when a callback is set and the open query has a row. The dialog
// hides in every case, so choosing on an empty table just closes it.
void TTemplateIDFrm::Choose() {
  if (OnChoose && query_->Active() && !query_->IsEmpty())
    OnChoose(FieldText(*query_, "ByID"), FieldText(*query_, "BbyID"));
  hide();
}

// Uses the same open call as showEvent, then recounts the footer. This happens even after a failed
// open, over whatever rows the query still holds.
void TTemplateIDFrm::Refresh() {
  Try([this] { OpenTemplateIdTable(*query_); });
  RecalcFooter();
}

// The grid gets the focus only if Edit succeeded, so the user can type straight into the row.
void TTemplateIDFrm::EditRow() {
  if (Try([this] { query_->Edit(); })) TemIdGrid->setFocus();
}

// The appended row is posted later, when the focus leaves the grid.
void TTemplateIDFrm::AddRow() {
  if (Try([this] { query_->Append(); })) TemIdGrid->setFocus();
}

// The button deletes at once (the grid's own Ctrl+Delete is the one that asks); a refused delete
// shows the rows as they are again, with no box.
void TTemplateIDFrm::DeleteRow() {
  // There is nothing to delete unless the query is open and has a row.
  if (!query_->Active() || query_->IsEmpty()) return;
  try {
    query_->Delete();
  } catch (...) {
    // Reopening reloads the rows and throws away whatever state the failed delete left behind.
    // Only a failure of this reopen shows an error box.
    Try([this] { OpenTemplateIdTable(*query_); });
  }
  RecalcFooter();
}

void TTemplateIDFrm::Help() {
  try {
    // The help address is the base address joined with the template page. Any failure is
    // swallowed, so pressing help never raises an error out of the dialog.
    OpenAddressOrSay(this, QUrl(HelpBaseAddress() + TemplateIdHelpUrl()));
  } catch (...) {
  }
}

void TTemplateIDFrm::UpdateNavigator() {
  // When the query has no rows, all four navigator buttons are disabled.
  const bool rows = query_->Active() && !query_->IsEmpty();
  // The real position, not BOF and EOF: the footer's count walks the rows and comes back by
  // bookmark, which leaves BOF clear on the first row.
  FirstBtn->setEnabled(rows && !query_->AtFirstRecord());
  PriorBtn->setEnabled(rows && !query_->AtFirstRecord());
  NextBtn->setEnabled(rows && !query_->AtLastRecord());
  LastBtn->setEnabled(rows && !query_->AtLastRecord());
}

void TTemplateIDFrm::RecalcFooter() {
  // Recounts only while the sum list is active, which is between showEvent and hideEvent; calls
  // made while the dialog is hidden do nothing.
  if (TemIdGrid->SumList().Active()) TemIdGrid->SumList().RecalcAll();
}

// Returns true if the step ran through. A standard exception shows its what() text, read as UTF-8;
// any other exception shows a fixed failure text. Both use the window title as the caption and
// return false.
bool TTemplateIDFrm::Try(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    ErrorBox(this, windowTitle(), QString::fromUtf8(e.what()));
  } catch (...) {
    ErrorBox(this, windowTitle(), QStringLiteral("操作失败！"));
  }
  return false;
}

}  // namespace velmora::ui
