// The shared form routines; every box and file choice goes through the prompt service.
#include "ui/controls/form_helpers.h"

#include "foundation/core/files.h"
#include "foundation/core/site_code.h"
#include "foundation/site.h"
#include "foundation/text/codec.h"
#include "foundation/text/format.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/mask_edit.h"
#include "grid/data/export/db_grid_export_binary.h"
#include "grid/data/export/db_grid_export_html.h"
#include "grid/data/export/db_grid_export_rtf.h"
#include "grid/data/export/db_grid_export_text.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "ui/controls/prompt_service.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <optional>

namespace velmora::ui {
namespace {

const QString kTipTitle = QStringLiteral("提示");
const QString kRetryText = QStringLiteral("请重试该功能，如果仍然出现该问题，请联系我们协助解决！");

// Finds the single-line text part of a control: the widget itself if it is a line edit, an
// editable combo box's own line edit (QComboBox::lineEdit gives null for a non-editable one), or
// the mask edit's line body; null for any other widget.
QLineEdit* LineEditOf(QWidget* control) {
  if (auto* line = qobject_cast<QLineEdit*>(control)) return line;
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->lineEdit();
  if (auto* mask = qobject_cast<grid::TCustomMaskEditX*>(control)) return mask->LineBody();
  return nullptr;
}

// The multi-line counterpart of LineEditOf; EditCommand asks it only after LineEditOf has given
// null, so a mask edit reaches its wrap body only when its line body is absent.
QPlainTextEdit* MemoOf(QWidget* control) {
  if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo;
  if (auto* mask = qobject_cast<grid::TCustomMaskEditX*>(control)) return mask->WrapBody();
  return nullptr;
}

// A line edit is preferred over a memo, and a control that yields neither is left untouched, which
// makes every Edit command a no-op on other widgets.
template <class OnLine, class OnMemo>
void EditCommand(QWidget* control, OnLine onLine, OnMemo onMemo) {
  if (QLineEdit* line = LineEditOf(control)) {
    onLine(*line);
  } else if (QPlainTextEdit* memo = MemoOf(control)) {
    onMemo(*memo);
  }
}

// Creates the form only when form is null, and turns off delete-on-close so that closing merely
// hides it and the returned pointer stays valid for the caller to pass back next time. An empty
// caption leaves the title and the "tag" property as they were, so a reused form keeps its last
// caption.
QDialog* Captioned(QDialog* form, const std::function<QDialog*()>& create, const QString& caption,
                   int tag) {
  if (!form) {
    form = create();
    form->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  if (!caption.isEmpty()) {
    form->setProperty("tag", tag);
    form->setWindowTitle(caption);
  }
  return form;
}

}  // namespace

// Clearing first keeps repeated fills from piling up items.
void FillComboFromList(QComboBox& combo, const QStringList& list) {
  combo.clear();
  combo.addItems(list);
}

// When minWidth already covers the box, no item is measured and the list just gets minWidth.
// Otherwise it takes the widest of minWidth and every item's text advance, plus the scroll bar
// width and the minimum slider length: minWidth 80, widest item 150, bar 17, slider 20 gives 187.
void FitComboDropDownWidth(QComboBox& combo, int minWidth) {
  QAbstractItemView* view = combo.view();
  if (minWidth >= combo.width()) {
    view->setMinimumWidth(minWidth);
    return;
  }
  QFont font = combo.font();
  const QFontMetrics metrics(font);
  int widest = minWidth;
  for (int i = 0; i < combo.count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(combo.itemText(i)));
  const int bar = combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &combo);
  const int thumb = combo.style()->pixelMetric(QStyle::PM_ScrollBarSliderMin, nullptr, &combo);
  view->setMinimumWidth(widest + bar + thumb);
}

void SelectComboText(QComboBox& combo, const QString& text) {
  // Exact, case-sensitive match; no match (-1) falls back to item 0.
  const int index = combo.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  combo.setCurrentIndex(index >= 0 ? index : 0);
}

QString WithSuffix(const QString& fileName, const QString& extension) {
  // Only the last three characters are compared, without case: "a.TXT" stays as it is, "report"
  // becomes "report.txt", and "a.csv" with "txt" becomes "a.csv.txt".
  if (fileName.right(3).compare(extension, Qt::CaseInsensitive) == 0) return fileName;
  return fileName + QLatin1Char('.') + extension;
}

void LoadTextFileDialog(QPlainTextEdit& memo) {
  // Filters are "name|pattern" pairs, and index 1 preselects the first pair. The file is read as
  // GBK. Line breaks are normalised to "\n", and one final break is dropped so that the break
  // SaveTextFileDialog writes after the last line does not come back as an empty line.
  FileChoice choice{{}, QStringLiteral("文本文档(*.txt)|*.txt|所有文件 |*.*"), {}, 1};
  if (!Prompts().OpenFileName(&memo, choice)) return;
  QFile file(choice.path);
  // A missing file and a file that cannot be opened both get the same box.
  if (!QFileInfo::exists(choice.path) || !file.open(QIODevice::ReadOnly)) {
    InfoBox(&memo, kTipTitle, QStringLiteral("文件不存在，请重新选择！"));
    return;
  }
  QString text = GbkToText(file.readAll());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  memo.setPlainText(text);
}

void SaveTextFileDialog(QPlainTextEdit& memo) {
  FileChoice choice{{}, QStringLiteral("文本文档 (*.txt)|*.txt|所有文件(*.*) |*.*"), {}, 1};
  if (!Prompts().SaveFileName(&memo, choice)) return;
  // The question is about the file that will be written, suffix included.
  const QString path = WithSuffix(choice.path, QStringLiteral("txt"));
  if (QFileInfo::exists(path) &&
      Prompts().Message(&memo, kTipTitle, PromptIcon::Question, QStringLiteral("文件已存在，是否覆盖?"),
                        PromptButtons::YesNo) != PromptAnswer::Yes)
    return;
  // Lines are written with "\r\n", each line ending with one: "a\nb" becomes "a\r\nb\r\n". An
  // empty memo gives no bytes, so that case only creates or truncates the file, with the open
  // error kept.
  QString error;
  QString text = memo.toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  if (!text.isEmpty()) text += QStringLiteral("\r\n");
  // Parent folders are created so that a path inside a new folder can still be written.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QByteArray bytes = TextToGbk(text);
  bool written = false;
  if (bytes.isEmpty()) {
    QFile file(path);
    written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!written) error = file.errorString();
  } else {
    written = WriteTextToFile(bytes, path, error);
  }
  // A failure box carries the error text followed by the retry advice.
  if (written)
    InfoBox(&memo, kTipTitle, QStringLiteral("导出成功！"));
  else
    InfoBox(&memo, kTipTitle, QStringLiteral("导出失败！错误信息：") + error + QStringLiteral("\r\n\r\n") + kRetryText);
}

QDialog* ShowFormCaptioned(QDialog* form, const std::function<QDialog*()>& create,
                           const QString& caption, int tag) {
  form = Captioned(form, create, caption, tag);
  // Not modal: the call returns at once, and the caller keeps the pointer for the next call.
  form->show();
  return form;
}

QDialog* ShowFormModalCaptioned(QDialog* form, const std::function<QDialog*()>& create,
                                const QString& caption, int tag) {
  form = Captioned(form, create, caption, tag);
  // The modal run goes through the prompt service, like every box in this file.
  Prompts().RunModal(*form);
  return form;
}

void AskCsvFileName(QWidget* owner, QString& fileName) {
  // The choice starts at fileName, the CSV filter is preselected, and the suffix is added to the
  // chosen path.
  FileChoice choice{{}, QStringLiteral("逗号分隔符文件 (*.csv)|*.csv|All Files (*.*)|*.*"), fileName, 1};
  if (!Prompts().SaveFileName(owner, choice)) return;
  fileName = WithSuffix(choice.path, QStringLiteral("csv"));
}

// "a\nb\n" gives ["a","b"]. "a\n\n" splits into ["a","",""] and drops the last entry, giving
// ["a",""].
QStringList MemoLines(const QPlainTextEdit& memo) {
  const QString text = memo.toPlainText();
  if (text.isEmpty()) return {};
  QStringList lines = text.split(QLatin1Char('\n'));
  if (lines.last().isEmpty()) lines.removeLast();
  return lines;
}

void SetMemoLines(QPlainTextEdit& memo, const QStringList& lines) {
  QString text = lines.join(QLatin1Char('\n'));
  // Without the extra break, ["a",""] would show as "a\n" and MemoLines would give ["a"]; with it
  // the memo holds "a\n\n".
  if (!lines.isEmpty() && lines.last().isEmpty()) text += QLatin1Char('\n');
  memo.setPlainText(text);
}

void FitMemoLines(QPlainTextEdit& memo, int lines) {
  // Document margins count on both sides, rounded up, and so do the frame widths; 2 more pixels
  // are added. Spacing 16, 3 lines, margin 4, frame 1 gives 48 + 10 + 2 = 60.
  const int margins = int(std::ceil(2 * memo.document()->documentMargin())) + 2 * memo.frameWidth();
  memo.setFixedHeight(memo.fontMetrics().lineSpacing() * lines + margins + 2);
}

QLabel* MakeHintMemo(QWidget* parent) {
  // Base background and auto-fill make the label look like an edit box; its text can be selected
  // with the mouse but not edited.
  auto* hint = new QLabel(parent);
  hint->setWordWrap(true);
  hint->setFrameShape(QFrame::StyledPanel);
  hint->setFrameShadow(QFrame::Sunken);
  hint->setMargin(4);
  hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
  hint->setBackgroundRole(QPalette::Base);
  hint->setAutoFillBackground(true);
  return hint;
}

void ClearAllMemos(QTabWidget& pages) {
  // Only memos that are direct children of a page are emptied; a memo inside a group box on the
  // page is not.
  for (int i = 0; i < pages.count(); ++i)
    for (QPlainTextEdit* memo :
         pages.widget(i)->findChildren<QPlainTextEdit*>(Qt::FindDirectChildrenOnly))
      memo->clear();
}

void EditCut(QWidget* control) {
  EditCommand(control, [](QLineEdit& e) { e.cut(); }, [](QPlainTextEdit& e) { e.cut(); });
}
void EditCopy(QWidget* control) {
  EditCommand(control, [](QLineEdit& e) { e.copy(); }, [](QPlainTextEdit& e) { e.copy(); });
}
void EditPaste(QWidget* control) {
  EditCommand(control, [](QLineEdit& e) { e.paste(); }, [](QPlainTextEdit& e) { e.paste(); });
}
void EditSelectAll(QWidget* control) {
  EditCommand(control, [](QLineEdit& e) { e.selectAll(); }, [](QPlainTextEdit& e) { e.selectAll(); });
}
void EditClearSelection(QWidget* control) {
  // del() alone would delete the character after the cursor when nothing is selected.
  EditCommand(control, [](QLineEdit& e) { if (e.hasSelectedText()) e.del(); },
              [](QPlainTextEdit& e) { e.textCursor().removeSelectedText(); });
}

namespace {

// The number an edit's text gives with "￥" and "," ignored; nullopt when it gives none.
std::optional<double> TypedNumber(const grid::TCustomDBNumberEditX& edit) {
  QString number = edit.Text();
  number.remove(QChar(0xFFE5)).remove(QLatin1Char(','));
  bool ok = false;
  const double value = number.trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

// Text that is no number, or a value at or below the maximum, is left alone. With maximum 100,
// "150" is replaced by the maximum's text.
bool CutToMaximum(grid::TCustomDBNumberEditX& edit) {
  const std::optional<double> value = TypedNumber(edit);
  if (!value || *value <= edit.MaxValue()) return false;
  edit.SetText(FloatToText(edit.MaxValue()));
  return true;
}

// An empty edit takes its tag as its value. Text that is no number returns false with the text
// untouched, and anything else goes through CutToMaximum.
bool PriceEditExit(grid::TCustomDBNumberEditX& edit) {
  if (edit.Text().isEmpty()) {
    edit.SetValue(Variant(edit.Tag()));
    return true;
  }
  if (!TypedNumber(edit)) return false;
  CutToMaximum(edit);
  return true;
}

bool NumberEditInteger(const grid::TCustomDBNumberEditX& edit, int& value) {
  QString text = edit.Text();
  text.remove(QChar(0xFFE5)).remove(QLatin1Char(','));
  bool ok = false;
  const double read = text.trimmed().toDouble(&ok);
  // The range is checked before the conversion, because converting an out-of-range or infinite
  // double to int is undefined. On false, value is left unchanged. lround rounds halves away from
  // zero: 2.5 gives 3 and -2.5 gives -3.
  if (!ok || !std::isfinite(read) || read > INT_MAX || read < INT_MIN) return false;
  value = int(std::lround(read));
  return true;
}

// The grid export's kinds in the order of its file filter.
struct GridExportKind {
  const char* extension;
  grid::TDBGridXExportClass exportClass;
};
// The order must match the filter pairs in ExportGridDialog, because the chosen filter index picks
// the entry: 1 xls, 2 rtf, 3 htm, 4 csv, 5 txt.
constexpr GridExportKind kGridExportKinds[] = {
    {"xls", &grid::CreateGridExport<grid::TDBGridXExportAsXLS>},
    {"rtf", &grid::CreateGridExport<grid::TDBGridXExportAsRTF>},
    {"htm", &grid::CreateGridExport<grid::TDBGridXExportAsHTML>},
    {"csv", &grid::CreateGridExport<grid::TDBGridXExportAsCSV>},
    {"txt", &grid::CreateGridExport<grid::TDBGridXExportAsText>},
};

void ExportGridDialog(grid::TCustomDBGridX& grid) {
  FileChoice choice{{},
                    QStringLiteral("Excel 文件(*.xls)|*.xls|RTF文件(*.rtf)|*.rtf|网页文件(*.htm)|*.htm|"
                                   "逗号分隔符文件(*.csv) |*.csv|文本文档 (*.txt)|*.txt"),
                    {},
                    1};
  if (!Prompts().SaveFileName(&grid, choice)) return;
  // filterIndex is 1-based. Clamping makes an out-of-range index pick the first or the last kind,
  // and 4 picks csv.
  const int index = std::clamp(choice.filterIndex, 1, int(std::size(kGridExportKinds))) - 1;
  const GridExportKind& kind = kGridExportKinds[index];
  // The question is about the file that will be written, extension included.
  const QString path = WithSuffix(choice.path, QString::fromLatin1(kind.extension));
  if (QFileInfo::exists(path) &&
      Prompts().Message(&grid, kTipTitle, PromptIcon::Question, QStringLiteral("文件已存在，是否覆盖?"),
                        PromptButtons::YesNo) != PromptAnswer::Yes)
    return;
  QDir().mkpath(QFileInfo(path).absolutePath());
  grid::WriteGridExportFile(kind.exportClass, grid, path, true);
  // Reached only when the export returns; the box uses the product title rather than the tip
  // caption.
  InfoBox(&grid, ProductTitle(), QStringLiteral("导出成功！"));
}

void SelectAllGridRows(grid::TCustomDBGridX& grid) {
  DataSet* set = grid.DataLinkX().GetDataSet();
  // No dataset, or an inactive one, leaves the selection untouched.
  if (!set || !set->Active()) return;
  // Held for the rest of the function, so the controls come back on return.
  ScopedDisableControls held(*set);
  // The list takes every bookmark in one sorted merge: one ordered insert per row is quadratic
  // once the rows are sorted other than by key.
  grid.SelectedRows().SelectAll();
  // Last then Next leaves the dataset positioned after its last row.
  set->Last();
  set->Next();
}

}  // namespace velmora::ui
