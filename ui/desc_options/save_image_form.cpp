// The description image save dialog: the path edit with its check on leaving, the two folder
// levels with their hints, and the example path rebuilt on every change.
#include "ui/desc_options/save_image_form.h"

#include "foundation/core/files.h"
#include "foundation/core/site_code.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/settings_store.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/prompt_service.h"
#include "ui/controls/push_button_keys.h"
#include "ui/desc_options/desc_image_paths.h"
#include "ui/desc_options/form_parts.h"
#include "ui/item_options/rename_title_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {

// Gives the hint shown beside the first-level combo for each index. The custom choice gets no hint
// because its name edit is enabled instead. Any other index, such as the last item, falls to the
// default text.
QString FirstLevelHint(int choice) {
  switch (choice) {
    case 0: return QStringLiteral("创建32位随机码文件夹");
    case 1: return QStringLiteral("创建17位日期时间文件夹");
    case 2: return QStringLiteral("有可能与") + ItemWord() + QStringLiteral("图片混在一起");
    case 3: return QStringLiteral("例如\"csvXXXX_描述图片\"");
    case kFolderCustom: return {};
    default: return QStringLiteral("不便于区分每次下载") + ItemWord();
  }
}

// Hint beside the second-level combo. Any index without a named constant, such as the last item,
// gets the default text.
QString SecondLevelHint(int choice) {
  switch (choice) {
    case kSubTitle: return QStringLiteral("标题含有特殊字符将被过滤");
    case kSubItemId: return QStringLiteral("该编号可打开CSV文件查看");
    case kSubRandom: return QStringLiteral("创建32位随机码文件夹");
    case kSubDateTime: return QStringLiteral("创建17位日期时间文件夹");
    default: return QStringLiteral("不便于区分每个") + ItemWord() + QStringLiteral("图片");
  }
}

}  // namespace

// Builds and lays out the controls and wires every control that feeds the example path. The
// item-word texts of the second-level combo and the level captions are filled by SetSiteTexts.
TSaveImageFrm::TSaveImageFrm(QWidget* parent) : TOptionDialog(parent) {
  setObjectName(QStringLiteral("SaveImageFrm"));
  TopMemo = MakeHintMemo(this);
  TopMemo->setText(QStringLiteral("提示：一级文件夹将每次下载分开，二级文件夹将每个宝贝图片分开，可根据需要设置。\r\n"
                                  "您设置的图片保存全路径将是：保存文件+一级文件夹(可忽略)+二级文件夹(可忽略)。"));
  chkImagePathAsCSV = MakeCheck(this, "chkImagePathAsCSV", QStringLiteral("随【CSV文件保存位置】的改变而改变"));
  ImagePathLbl = MakeLabel(this, QStringLiteral("1.保存路径(默认与CSV文件保存位置相同)"));
  ImagePathEdt = new QLineEdit(this);
  ImagePathEdt->setObjectName(QStringLiteral("ImagePathEdt"));
  ImagePathEdt->installEventFilter(this);
  BrowseBtn = new QPushButton(QStringLiteral("&B浏览"), this);
  BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
  PressOnEnter(*BrowseBtn);
  ImagefolderSelectLbl = MakeLabel(this, QString());
  ImagefolderSelectCmb = MakeCombo(this, "ImagefolderSelectCmb",
                                   {QStringLiteral("随机码方式"), QStringLiteral("日期时间"), QStringLiteral("与CSV文件同名"),
                                    QStringLiteral("CSV文件名+\"_描述图片\""), QStringLiteral("自定义"),
                                    QStringLiteral("忽略该文件夹")});
  ImagefolderLbl = MakeLabel(this, QStringLiteral("请输入文件夹名(为空则忽略该文件夹)"), "ImagefolderLbl");
  ImagefolderEdt = new QLineEdit(this);
  ImagefolderEdt->setObjectName(QStringLiteral("ImagefolderEdt"));
  RandomLbl = MakeLabel(this, QString(), "RandomLbl");
  ImageSubfolderLbl = MakeLabel(this, QString());
  ImageSubfolderCmb = MakeCombo(this, "ImageSubfolderCmb");
  SubFolderlbl = MakeLabel(this, QString(), "SubFolderlbl");
  lblTitletips = MakeLabel(this, QStringLiteral("需要替换(删除)标题中的部分字符请在这里设置"), "lblTitletips");
  btnTitleRename = new QPushButton(QStringLiteral("&R标题重命名"), this);
  btnTitleRename->setObjectName(QStringLiteral("btnTitleRename"));
  PressOnEnter(*btnTitleRename);
  ImagePathFullEdt = new QLineEdit(this);
  ImagePathFullEdt->setObjectName(QStringLiteral("ImagePathFullEdt"));
  ImagePathFullEdt->setReadOnly(true);

  // A first-level change updates the custom edit and hint, then the example.
  connect(ImagefolderSelectCmb, &QComboBox::currentIndexChanged, this, [this] {
    FirstLevelRule();
    ShowExample();
  });
  // SecondLevelRule rebuilds the example itself, so no second call is needed here.
  connect(ImageSubfolderCmb, &QComboBox::currentIndexChanged, this, &TSaveImageFrm::SecondLevelRule);
  // textChanged also fires for setText, including the refill inside PathChanged and a folder
  // picked by Browse.
  connect(ImagePathEdt, &QLineEdit::textChanged, this, &TSaveImageFrm::PathChanged);
  connect(ImagefolderEdt, &QLineEdit::textChanged, this, &TSaveImageFrm::ShowExample);
  connect(BrowseBtn, &QPushButton::clicked, this, &TSaveImageFrm::Browse);
  connect(btnTitleRename, &QPushButton::clicked, this, &TSaveImageFrm::OpenTitleRename);

  auto* grid = new QGridLayout;
  int row = 0;
  grid->addWidget(ImagePathLbl, row++, 0, 1, 3);
  grid->addWidget(ImagePathEdt, row, 0, 1, 2);
  grid->addWidget(BrowseBtn, row++, 2);
  grid->addWidget(ImagefolderSelectLbl, row++, 0, 1, 3);
  grid->addWidget(ImagefolderSelectCmb, row, 0);
  grid->addWidget(RandomLbl, row++, 1, 1, 2);
  grid->addWidget(ImagefolderLbl, row, 0);
  grid->addWidget(ImagefolderEdt, row++, 1, 1, 2);
  grid->addWidget(ImageSubfolderLbl, row++, 0, 1, 3);
  grid->addWidget(ImageSubfolderCmb, row, 0);
  grid->addWidget(SubFolderlbl, row++, 1, 1, 2);
  grid->addWidget(lblTitletips, row, 0, 1, 2);
  grid->addWidget(btnTitleRename, row++, 2);
  grid->setColumnStretch(1, 1);
  auto* full = new QHBoxLayout;
  full->addWidget(MakeLabel(this, QStringLiteral("当前图片保存全路径：")));
  full->addWidget(ImagePathFullEdt, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  layout->addWidget(chkImagePathAsCSV);
  layout->addLayout(grid);
  layout->addLayout(full);
  layout->addLayout(ButtonRow({HelpBtn, SaveBtn, ExitBtn}));
  // Set at construction and again in SetSiteTexts, so the title follows the item word.
  setWindowTitle(Caption());
  resize(620, sizeHint().height());
}

QString TSaveImageFrm::Caption() const { return ItemWord() + QStringLiteral("描述图片 保存选项"); }

// The base name feeds only the example path. A hidden dialog picks it up the next time the example
// is built.
void TSaveImageFrm::SetSaveFileName(const QString& baseName) {
  saveName_ = baseName;
  // Handed over while open: the example follows at once.
  if (isVisible()) ShowExample();
}

QString TSaveImageFrm::BadPathText() {
  return QStringLiteral("保存路径不合法，请重新输入！\r\n保存路径可直接填入，也可以点击“保存”后面的“浏览”选择保存位置。\r\n\r\n"
                        "提示：保存路径一般形如：d:\\xxx\\xxx\\xxx.csv，其中xxx里面不能包含下面字符之一:"
                        "\\ / * ? \" : < > | 和 前后带空格。");
}

QString TSaveImageFrm::HelpPage() const { return DescImageHelpUrl(); }

void TSaveImageFrm::SetSiteTexts() {
  setWindowTitle(Caption());
  const QString item = ItemWord();
  ImagefolderSelectLbl->setText(QStringLiteral("2.一级文件夹(每次点击“下载") + item + QStringLiteral("”生成)"));
  ImageSubfolderLbl->setText(QStringLiteral("3.二级文件夹(单个") + item + QStringLiteral("的图片分开文件夹)"));
  // Blocked so that clearing and refilling does not run SecondLevelRule on the intermediate
  // indexes. The hint and example are therefore not refreshed by this method.
  const QSignalBlocker quiet(ImageSubfolderCmb);
  const int index = ImageSubfolderCmb->currentIndex();
  ImageSubfolderCmb->clear();
  ImageSubfolderCmb->addItems({item + QStringLiteral("标题"), item + QStringLiteral("编号"), QStringLiteral("随机码方式"),
                               QStringLiteral("日期时间"), QStringLiteral("忽略该文件夹")});
  // The index is -1 while the combo is empty, as on the first call; std::max makes that 0.
  ImageSubfolderCmb->setCurrentIndex(std::max(index, 0));
}

void TSaveImageFrm::ValuesToControls(const SettingsState& values) {
  const auto& s = values.SAVEIMAGE;
  // While loading_ is set, ShowExample does nothing, so the path and folder-name edits' text
  // changes build no example from a half-filled form.
  loading_ = true;
  chkImagePathAsCSV->setChecked(s.DescImagePathAsCSV);
  ImagePathEdt->setText(s.DescImagePath);
  {
    // The first level's rule without the example; the second level's rule builds it.
    const QSignalBlocker quiet(ImagefolderSelectCmb);
    ImagefolderSelectCmb->setCurrentIndex(s.DescImagefolderSelect);
  }
  FirstLevelRule();
  // Filled after FirstLevelRule, while loading_ is still set, so its change builds no example.
  ImagefolderEdt->setText(s.DescImagefolder);
  loading_ = false;
  {
    const QSignalBlocker quiet(ImageSubfolderCmb);
    ImageSubfolderCmb->setCurrentIndex(s.ImageSubfolder);
  }
  // The example is built once here, after every control holds its value and loading_ is cleared.
  SecondLevelRule();
}

// Copies the controls as they are. The path is checked only when the edit is left, not here, and
// the method always returns true.
bool TSaveImageFrm::ControlsToValues(SettingsState& values) {
  auto& s = values.SAVEIMAGE;
  s.DescImagePathAsCSV = chkImagePathAsCSV->isChecked();
  s.DescImagePath = ImagePathEdt->text();
  s.DescImagefolderSelect = ImagefolderSelectCmb->currentIndex();
  s.DescImagefolder = ImagefolderEdt->text();
  s.ImageSubfolder = ImageSubfolderCmb->currentIndex();
  return true;
}

void TSaveImageFrm::ApplyRules() {
  FirstLevelRule();
  SecondLevelRule();
}

void TSaveImageFrm::FirstLevelRule() {
  const int choice = ImagefolderSelectCmb->currentIndex();
  // The folder-name edit and its label are usable only for the custom choice.
  ImagefolderEdt->setEnabled(choice == kFolderCustom);
  ImagefolderLbl->setEnabled(choice == kFolderCustom);
  RandomLbl->setText(FirstLevelHint(choice));
}

void TSaveImageFrm::SecondLevelRule() {
  const int choice = ImageSubfolderCmb->currentIndex();
  SubFolderlbl->setText(SecondLevelHint(choice));
  // The title rename controls are usable only when the second level is built from item titles.
  lblTitletips->setEnabled(choice == kSubTitle);
  btnTitleRename->setEnabled(choice == kSubTitle);
  ShowExample();
}

void TSaveImageFrm::ShowExample() {
  // Skipped while ValuesToControls is filling the form.
  if (loading_) return;
  ImagePathFullEdt->setText(SaveImageExamplePath(ImagePathEdt->text(), ImagefolderSelectCmb->currentIndex(), saveName_,
                                                 ImagefolderEdt->text(), ImageSubfolderCmb->currentIndex()));
}

void TSaveImageFrm::PathChanged() {
  // An emptied path is the stored one again at once.
  if (ImagePathEdt->text().trimmed().isEmpty()) {
    const QString stored = Settings().Snapshot()->SAVEIMAGE.DescImagePath;
    if (!stored.trimmed().isEmpty()) {
      ImagePathEdt->setText(stored);
      // setText re-enters this method through textChanged with a non-empty path, and that call
      // builds the example. Returning here avoids building it twice.
      return;  // the refill comes back here
    }
  }
  // Reached with an empty path only when the stored path is empty too; the example is then built
  // from the empty path.
  ShowExample();
}

bool TSaveImageFrm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ImagePathEdt && event->type() == QEvent::FocusOut) {
    // Leaving the edit for another control; switching windows is no leaving.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Every other focus loss runs the path check.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) CheckPath();
  }
  return TOptionDialog::eventFilter(watched, event);
}

void TSaveImageFrm::CheckPath() {
  // checking_ stops a second message while the first is open, since the modal box moves focus away
  // from the edit. No check runs while the dialog is not shown.
  if (checking_ || !isVisible()) return;
  checking_ = true;
  try {
    if (!IsValidDrivePath(ImagePathEdt->text())) {
      InfoBox(this, windowTitle(), BadPathText());
      // Once the focus change that left the edit has ended.
      QTimer::singleShot(0, ImagePathEdt, [edit = ImagePathEdt] { edit->setFocus(Qt::OtherFocusReason); });
    }
  } catch (...) {
  }
  // Reset after the try block, so an exception cannot leave the guard set and block later checks.
  checking_ = false;
}

void TSaveImageFrm::Browse() {
  try {
    QString folder = ImagePathEdt->text().trimmed();
    // Starts the picker from the current path. The edit changes only when a folder is accepted,
    // and its textChanged signal then rebuilds the example.
    if (Prompts().FolderName(this, windowTitle(), folder)) ImagePathEdt->setText(folder);
  } catch (...) {
  }
}

void TSaveImageFrm::OpenTitleRename() {
  try {
    const QString item = ItemWord();
    // Variant 0: the rules that shorten folder names made from item titles.
    renameTitle_ = ShowFormCaptioned(renameTitle_, [this] { return new TRenameTitleFrm(this); },
                                     item + QStringLiteral("描述图片 保存文件夹 ") + item + QStringLiteral("标题 重命名选项"), 0);
    // The factory creates only TRenameTitleFrm, so the cast matches the stored form. Its hint is
    // set after the form is shown on each call.
    static_cast<TRenameTitleFrm*>(renameTitle_.data())
        ->Memo1->setText(QStringLiteral("这里可以替换(删除)") + item +
                         QStringLiteral("标题的一些字符，缩短和优化文件夹的名字。如果替换(删除)后的") + item +
                         QStringLiteral("标题变成空的，二级文件夹名称将会使用“") + item + QStringLiteral("编号”代替。"));
  } catch (...) {
  }
}

}  // namespace velmora::ui
