// The rule editor's pages, token bar and buttons, built from tables of memos and check boxes;
// layouts with stretch factors and a splitter keep the pages' proportions when it is resized.
#include "ui/templates/edit_desc_form.h"

#include "foundation/core/site_code.h"
#include "foundation/settings/desc_templates.h"
#include "foundation/site.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/prompt_service.h"
#include "ui/controls/push_button_keys.h"
#include "ui/controls/vl_label.h"
#include "ui/templates/template_texts.h"
#include "grid/base/tools/text_memo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {


// The memos in list order: name and the caption above it.
struct MemoDef {
  // The object name the memo gets, so it can be found by name.
  const char* name;
  // The label shown above the memo in its panel.
  const char16_t* caption;
};
// Row i belongs to list i: the panel builders below pick a memo by its index here and in Memos,
// and LoadControls and SaveControls copy TemplateList(template_, i) to and from Memos[i].
const MemoDef kMemos[kTemplateListCount] = {
    {"mmoPT1", u"查找HTML源码："},
    {"mmoPT2", u"替换为HTML源码："},
    {"mmoTZYMKS", u"起始特征HTML源码："},
    {"mmoTZYMJS", u"结束特征HTML源码："},
    {"mmoTZTH", u"替换为HTML源码："},
    {"mmoDel1", u"删除首部，去除所输入的源码以上的所有源码："},
    {"mmoDel2", u"删除尾部，去除所输入的源码以下的所有源码："},
    {"mmoAdd1", u"首部添加，将所输入的源码添加到源数据最上方"},
    {"mmoAdd2", u"尾部添加，将所输入的源码添加到源数据最下方"},
    {"mmoNew", u"请输入新内容："},
    {"mmoZZ1", u"请输入查找正则表达式："},
    {"mmoZZ2", u"替换为HTML代码："},
};

// Each group's boxes as the pages show them.
const QStringList kPTGroup = {"chkPTDXX", "chkPTQBJ", "chkPTKG", "chkPTHH"};
// Each group is listed in the order the grid lays it out, left to right and then row by row.
const QStringList kQSTZGroup = {"chkQSTZDXX", "chkQSTZYM", "chkQSTZQBJ", "chkQSTZKG", "chkQSTZHH"};
const QStringList kJSTZGroup = {"chkJSTZDXX", "chkJSTZYM", "chkJSTZQBJ", "chkJSTZKG", "chkJSTZHH"};
const QStringList kDel1Group = {"chkDelYM1", "chkDelDXX1", "chkDelQBJ1", "chkDelKG1", "chkDelHH1"};
const QStringList kDel2Group = {"chkDelYM2", "chkDelDXX2", "chkDelQBJ2", "chkDelKG2", "chkDelHH2"};

// Picks the caption by the first key the name contains, tested in this order. For example,
// "chkPTHH" matches only "HH", while "chkQSTZYM" and "chkDelYM1" match none of the keys and so
// take the last caption.
QString CheckCaption(const QString& name) {
  if (name.contains(QLatin1String("DXX"))) return QStringLiteral("忽略大小写");
  if (name.contains(QLatin1String("QBJ"))) return QStringLiteral("忽略全半角");
  if (name.contains(QLatin1String("KG"))) return QStringLiteral("忽略空格符");
  if (name.contains(QLatin1String("HH"))) return QStringLiteral("忽略换行符");
  return QStringLiteral("保留输入源码");
}

// The tab order and the drop-down order both follow this table, so tab i and drop-down item i
// stand for mode i.
const char16_t* const kModeItems[6] = {u"普通替换", u"特征替换", u"首尾去除内容",
                                       u"首尾添加内容", u"使用新内容", u"正则替换"};
const char* const kPageNames[6] = {"tsPT", "tsTZ", "tsDel", "tsAdd", "tsNew", "tsZZ"};
const char16_t* const kTokens[8] = {u"【标题】", u"【价格】",   u"【第一张图片】", u"【旺旺】",
                                    u"【链接】", u"【编号】", u"【ShopId】",     u"【userid】"};
// Indices into Tokens whose visibility or text showEvent changes each time the editor is shown.
constexpr int kContactToken = 3;
constexpr int kShopIdToken = 6;
constexpr int kUserIdToken = 7;

}  // namespace

// Build runs before resize, so the layouts already exist when the first size is given.
TEditDescFrm::TEditDescFrm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("宝贝描述 批量编辑"));
  setModal(true);
  Build();
  resize(834, 602);
}

void TEditDescFrm::Build() {
  QMap<QString, QCheckBox*> checks;
  // The map lets panels pick their boxes by name. Checks keeps them in flag index order, which is
  // the order LoadControls and SaveControls rely on.
  for (int i = 0; i < kTemplateFlagCount; ++i) {
    const QString name = QStringLiteral("chk") + TemplateFlagKey(i);
    auto* box = new QCheckBox(CheckCaption(name), this);
    box->setObjectName(name);
    checks.insert(name, box);
    Checks.append(box);
  }
  for (const MemoDef& m : kMemos) {
    auto* memo = new grid::TextMemo(this);
    memo->setObjectName(QLatin1String(m.name));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memos.append(memo);
  }
  // A panel: the caption, the group's boxes in rows of columns, and the memo below them taking
  // the rest of the height.
  auto panel = [&](const char* name, int memo, const QStringList& group, int columns) {
    // The widget has no parent yet; it gets one when it is added to a page layout or to the
    // splitter.
    auto* w = new QWidget;
    w->setObjectName(QLatin1String(name));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(new QLabel(QString::fromUtf16(kMemos[memo].caption), w));
    if (!group.isEmpty()) {
      auto* grid = new QGridLayout;
      // Box i goes to row i / columns and column i % columns. With kQSTZGroup (5 boxes) and 3
      // columns, boxes 0 to 2 fill row 0 and boxes 3 and 4 fill row 1.
      for (int i = 0; i < group.size(); ++i) grid->addWidget(checks.value(group[i]), i / columns, i % columns);
      // An empty column after the last one takes the spare width, so the boxes keep to the left.
      grid->setColumnStretch(columns, 1);
      v->addLayout(grid);
    }
    // Stretch 1 gives the memo the height left over after the caption and the boxes.
    v->addWidget(Memos[memo], 1);
    return w;
  };
  // A page of two panels sharing its height equally.
  auto twoPanels = [&](QWidget* upper, QWidget* lower) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The equal stretch factors split the page's height evenly between the two panels.
    v->addWidget(upper, 1);
    v->addWidget(lower, 1);
    return page;
  };

  pgcEdit = new QTabWidget(this);
  pgcEdit->setObjectName(QStringLiteral("pgcEdit"));
  QWidget* pages[6];
  pages[0] = twoPanels(panel("pnlPT1", 0, kPTGroup, 4), panel("pnlPT2", 1, {}, 1));

  auto* tzLeft = new QWidget;
  tzLeft->setObjectName(QStringLiteral("pnlTZYM"));
  auto* tzLeftLayout = new QVBoxLayout(tzLeft);
  tzLeftLayout->setContentsMargins(0, 0, 0, 0);
  tzLeftLayout->setSpacing(0);
  tzLeftLayout->addWidget(panel("pnlTZYMKS", 2, kQSTZGroup, 3), 1);
  tzLeftLayout->addWidget(panel("pnlTZYMJS", 3, kJSTZGroup, 3), 1);
  TZSplitter = new QSplitter(Qt::Horizontal);
  TZSplitter->setObjectName(QStringLiteral("TZSplitter"));
  // With collapsing turned off, neither side can be dragged down to zero width.
  TZSplitter->setChildrenCollapsible(false);
  TZSplitter->addWidget(tzLeft);
  TZSplitter->addWidget(panel("pnlTZTH", 4, {}, 1));
  TZSplitter->setStretchFactor(0, 1);
  TZSplitter->setStretchFactor(1, 1);
  // Equal sizes are scaled to the splitter's real width, and the equal stretch factors keep the
  // two sides even as the window is resized.
  TZSplitter->setSizes({1000, 1000});  // halves, as the form had them
  pages[1] = new QWidget;
  auto* tzLayout = new QHBoxLayout(pages[1]);
  tzLayout->setContentsMargins(0, 0, 0, 0);
  tzLayout->addWidget(TZSplitter);

  pages[2] = twoPanels(panel("pnlDel1", 5, kDel1Group, 5), panel("pnlDel2", 6, kDel2Group, 5));
  pages[3] = twoPanels(panel("pnlAdd1", 7, {}, 1), panel("pnlAdd2", 8, {}, 1));
  pages[4] = new QWidget;
  auto* newLayout = new QVBoxLayout(pages[4]);
  newLayout->setContentsMargins(0, 0, 0, 0);
  newLayout->addWidget(panel("pnlNew", 9, {}, 1));
  pages[5] = twoPanels(panel("pnlZZ1", 10, {}, 1), panel("pnlZZ2", 11, {}, 1));
  // Tabs are added in mode order, so the tab index equals the mode value used in LoadControls.
  for (int i = 0; i < 6; ++i) {
    pages[i]->setObjectName(QLatin1String(kPageNames[i]));
    pgcEdit->addTab(pages[i], QString::fromUtf16(kModeItems[i]));
  }

  auto* note = new QLabel(
      QStringLiteral("使用此编辑功能，面向html源代码，操作不慎可能导致描述显示异常，建议您先熟悉源代码结构再使用该功能。\n"
                     "提示：您可以预先“不执行编辑”，下载导入助理查看源代码，并把需要修改内容填到这里，再进行批量编辑操作。"),
      this);
  note->setObjectName(QStringLiteral("NoteLbl"));
  note->setWordWrap(true);
  note->setStyleSheet(QStringLiteral("color: blue"));

  auto* tokenBar = new QHBoxLayout;
  tokenBar->addWidget(new QLabel(QStringLiteral("选择输入框点击特定标签可插入相应的内容："), this));
  for (const char16_t* caption : kTokens) {
    auto* token = new TVlURLLabel(QString::fromUtf16(caption), this);
    token->SetUnvisitedColor(Qt::blue);
    token->SetVisitedColor(Qt::red);
    // Each label is captured by value, so a click inserts the text that label shows at that
    // moment, including the contact text set in showEvent.
    connect(token, &TVlLabel::clicked, this, [this, token] { TokenClick(token); });
    connect(token, &TVlLabel::mouseEntered, token, [token] { token->SetUnvisitedColor(Qt::red); });
    connect(token, &TVlLabel::mouseLeft, token, [token] { token->SetUnvisitedColor(Qt::blue); });
    tokenBar->addWidget(token);
    Tokens.append(token);
  }
  // Index 5 is the number token.
  Tokens[5]->setToolTip(QStringLiteral("宝贝编号也即宝贝链接后面的id参数"));
  tokenBar->addStretch(1);

  cbbDescEditMode = new QComboBox(this);
  cbbDescEditMode->setObjectName(QStringLiteral("cbbDescEditMode"));
  for (const char16_t* item : kModeItems) cbbDescEditMode->addItem(QString::fromUtf16(item));
  HelpBtn = new QPushButton(QStringLiteral("&H帮  助"), this);
  btnRep = new QPushButton(QStringLiteral("&R重  来"), this);
  SaveBtn = new QPushButton(QStringLiteral("&S保  存"), this);
  ExitBtn = new QPushButton(QStringLiteral("&T退  出"), this);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("请选择编辑模式："), this));
  bottom->addWidget(cbbDescEditMode);
  // Help stands beside the mode; the other three keep to the right edge.
  for (QPushButton* b : {HelpBtn, btnRep, SaveBtn, ExitBtn}) PressOnEnter(*b);
  bottom->addWidget(HelpBtn);
  bottom->addStretch(1);
  for (QPushButton* b : {btnRep, SaveBtn, ExitBtn}) bottom->addWidget(b);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note);
  layout->addWidget(pgcEdit, 1);
  layout->addLayout(tokenBar);
  layout->addLayout(bottom);

  // This link runs one way only: changing the page moves the drop-down, but choosing a drop-down
  // item does not change the page.
  connect(pgcEdit, &QTabWidget::currentChanged, cbbDescEditMode, &QComboBox::setCurrentIndex);
  connect(SaveBtn, &QPushButton::clicked, this, &TEditDescFrm::SaveBtnClick);
  connect(ExitBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnRep, &QPushButton::clicked, this, &TEditDescFrm::RepeatClick);
  connect(HelpBtn, &QPushButton::clicked, this, [this] {
    OpenAddressOrSay(this, QUrl(HelpBaseAddress() + HelpPageUrl() + QStringLiteral("#Babydescribebulkedit")));
  });
}

void TEditDescFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Restoring the minimised editor is no new showing: what was typed stays.
  if (event->spontaneous()) return;
  try {
    // The title and token texts are rebuilt on every non-spontaneous showing, so a site change
    // between openings is picked up.
    setWindowTitle(ItemWord() + QStringLiteral("描述 批量编辑 ") + template_.Tips);
    // The ShopId and userid tokens are shown only when SiteCode() is 0.
    const bool taobao = SiteCode() == 0;
    Tokens[kShopIdToken]->setVisible(taobao);
    Tokens[kUserIdToken]->setVisible(taobao);
    Tokens[kContactToken]->setText(u'【' + ContactToolWord(true) + u'】');
    // An exception and a false result from LoadControls lead to the same message.
    if (!LoadControls()) ErrorBox(this, windowTitle(), InitFailedText());
  } catch (...) {
    ErrorBox(this, windowTitle(), InitFailedText());
  }
}

bool TEditDescFrm::LoadControls() {
  try {
    // Relies on Checks and Memos being in index order, 24 boxes and 12 memos, as Build made them.
    for (int i = 0; i < kTemplateFlagCount; ++i) Checks[i]->setChecked(TemplateFlag(template_, i));
    for (int i = 0; i < kTemplateListCount; ++i) SetMemoLines(*Memos[i], TemplateList(template_, i));
    // A mode with no page of its own opens on the first page, not on the last template's page.
    const int mode = template_.DescEditMode;
    // For example, a mode of 9 opens page 0.
    pgcEdit->setCurrentIndex(mode < 0 || mode >= pgcEdit->count() ? 0 : mode);
    // After the page: its change handler moves the drop-down too.
    cbbDescEditMode->setCurrentIndex(template_.DescEditMode);
    return true;
  } catch (...) {
    return false;
  }
}

bool TEditDescFrm::SaveControls() {
  try {
    for (int i = 0; i < kTemplateFlagCount; ++i) TemplateFlag(template_, i) = Checks[i]->isChecked();
    for (int i = 0; i < kTemplateListCount; ++i) TemplateList(template_, i) = MemoLines(*Memos[i]);
    // The saved mode comes from the drop-down, not from the page on screen; the two differ when
    // the user picks an item without changing the tab.
    template_.DescEditMode = cbbDescEditMode->currentIndex();
    return true;
  } catch (...) {
    return false;
  }
}

void TEditDescFrm::SaveBtnClick() {
  try {
    // On failure the dialog stays open, and its owner gets no accepted result.
    if (!SaveControls()) {
      ErrorBox(this, windowTitle(), SaveFailedText());
      return;
    }
    InfoBox(this, windowTitle(), QStringLiteral("保存成功！"));
    // template_ already holds the copied controls, so Template() returns them once the dialog is
    // accepted.
    accept();
  } catch (...) {
    ErrorBox(this, windowTitle(), SaveFailedText());
  }
}

void TEditDescFrm::RepeatClick() {
  QWidget* page = pgcEdit->currentWidget();
  if (!page) return;
  // The search is recursive, so the split page loses all three of its memos. Check boxes and the
  // other pages stay as they are.
  for (QPlainTextEdit* memo : page->findChildren<QPlainTextEdit*>()) memo->clear();
}

void TEditDescFrm::TokenClick(TVlURLLabel* token) {
  for (QPlainTextEdit* memo : std::as_const(Memos)) {
    // Only the first memo that has focus gets the text, at its cursor. If no memo has focus, the
    // click does nothing.
    if (memo->hasFocus()) {
      memo->insertPlainText(token->text());
      return;
    }
  }
}

}  // namespace velmora::ui
