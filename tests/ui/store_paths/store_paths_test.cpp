// Every window that stores values, worked as a seller works it: a value typed into one of its
// edits (keys, or an input method's committed text) and stored with the focus still in that edit,
// once by a click on the store button, once by the button's mnemonic and once by Enter. The click
// leaves the edit before the button's step runs; the mnemonic must leave it the same way, so the
// two store the same thing. Enter stores the same where the window has a default button; where it
// has none (every window here), Enter in an edit presses nothing and stores nothing.
#include "tests/ui/options/dialog_fixture.h"

#include "foundation/settings/desc_templates.h"
#include "foundation/store/item_database.h"
#include "foundation/store/sql_connection.h"
#include "foundation/text/codec.h"
#include "grid/base/edits/number_edit.h"
#include "grid/data/grid/db_grid.h"
#include "ui/controls/list_memo.h"
#include "ui/desc_options/desc_image_fail_form.h"
#include "ui/desc_options/desc_image_option_form.h"
#include "ui/desc_options/desc_option_form.h"
#include "ui/desc_options/image_jump_option_form.h"
#include "ui/desc_options/image_range_form.h"
#include "ui/desc_options/replace_option_form.h"
#include "ui/desc_options/save_image_form.h"
#include "ui/image_options/logo_image_fail_form.h"
#include "ui/image_options/logo_order_option_form.h"
#include "ui/image_options/rename_form.h"
#include "ui/image_options/sale_list_form.h"
#include "ui/image_options/sale_option_form.h"
#include "ui/image_options/supply_sale_image_form.h"
#include "ui/item_options/addr_mgr_form.h"
#include "ui/item_options/edit_num_form.h"
#include "ui/item_options/edit_price_form.h"
#include "ui/item_options/rename_title_form.h"
#include "ui/item_options/set_detail_form.h"
#include "ui/item_options/template_id_form.h"
#include "ui/item_options/title_order_option_form.h"
#include "ui/main/data_module.h"
#include "ui/main/main_form.h"
#include "ui/main/program_start.h"
#include "ui/options/add_detail_form.h"
#include "ui/options/finish_sound_form.h"
#include "ui/options/options_page.h"
#include "ui/options/set_option_form.h"
#include "ui/options/set_proxy_form.h"
#include "ui/templates/edit_desc_form.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace velmora::ui {
namespace {

// Every message answered as a seller who agrees (Ok, Yes), every file or folder choice
// cancelled, every modal form rejected; the messages are part of what a store did.
class AgreeingPrompts final : public PromptService {
 public:
  AgreeingPrompts() : previous_(SetPromptService(this)) {}
  ~AgreeingPrompts() override { SetPromptService(previous_); }
  AgreeingPrompts(const AgreeingPrompts&) = delete;
  AgreeingPrompts& operator=(const AgreeingPrompts&) = delete;

  PromptAnswer Message(QWidget*, const QString& title, PromptIcon, const QString& text, PromptButtons buttons) override {
    shown << title + u'|' + text;
    return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoCancel ? PromptAnswer::Yes : PromptAnswer::Ok;
  }
  bool OpenFileName(QWidget*, FileChoice&) override { return false; }
  bool SaveFileName(QWidget*, FileChoice&) override { return false; }
  bool FolderName(QWidget*, const QString&, QString&) override { return false; }
  int RunModal(QDialog&) override { return QDialog::Rejected; }
  bool OpenAddress(const QUrl&) override { return true; }

  QStringList shown;

 private:
  PromptService* previous_;
};

// One run's world: a fresh home folder with its item database, the settings as the program
// starts with them, the data module and the address box the windows may need.
struct World {
  World() : home(dir.path()) {
    Settings().Publish(SettingsState{});
    Settings().ReadParam(0);
    QString error;
    db = StartItemDatabase(dir.filePath(QStringLiteral("DB9.db")), error);
    EXPECT_TRUE(db) << error.toStdString();
  }
  ~World() {
    if (dm) dm->Close();
  }
  QTemporaryDir dir;
  HomeDir home;
  AgreeingPrompts prompts;
  std::unique_ptr<SqlConnection> db;
  std::unique_ptr<TDm> dm;
  QComboBox addressBox;
};

enum class Kind { Number, Text, Memo, ListMemo, Date, Combo, GridCell };

const char* KindName(Kind kind) {
  static const char* const kNames[] = {"number", "text", "memo", "list memo", "date", "combo box", "grid cell"};
  return kNames[int(kind)];
}

struct Control {
  Kind kind;
  QWidget* widget;  // the edit itself: the number edit, the line edit, the memo, the grid
};

// The edits a seller can reach in root, in the order they were made (the same in every fresh
// window of a kind).
std::vector<Control> Controls(QWidget& root) {
  auto reachable = [&root](QWidget* w) {
    return w->isVisibleTo(root.window()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
  };
  auto inside = [](QWidget* w, auto isOwner) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (isOwner(p)) return true;
    return false;
  };
  std::vector<Control> found;
  for (QWidget* w : root.findChildren<QWidget*>()) {
    if (inside(w, [](QWidget* p) {
          return dynamic_cast<grid::TDBNumberEditX*>(p) || qobject_cast<QComboBox*>(p) ||
                 qobject_cast<QAbstractSpinBox*>(p) || dynamic_cast<grid::TDBGridX*>(p);
        }))
      continue;
    if (auto* number = dynamic_cast<grid::TDBNumberEditX*>(w)) {
      if (number->isVisibleTo(root.window()) && number->isEnabled()) found.push_back({Kind::Number, number});
      continue;
    }
    if (auto* grid = dynamic_cast<grid::TDBGridX*>(w)) {
      if (reachable(grid)) found.push_back({Kind::GridCell, grid});
      continue;
    }
    if (!reachable(w)) continue;
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
      if (!memo->isReadOnly())
        found.push_back({inside(memo, [](QWidget* p) { return dynamic_cast<TListMemo*>(p) != nullptr; }) ? Kind::ListMemo : Kind::Memo, memo});
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
      if (!rich->isReadOnly()) found.push_back({Kind::Memo, rich});
    } else if (qobject_cast<QDateEdit*>(w)) {
      found.push_back({Kind::Date, w});
    } else if (qobject_cast<QComboBox*>(w)) {
      found.push_back({Kind::Combo, w});
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
      if (!line->isReadOnly()) found.push_back({Kind::Text, line});
    }
  }
  return found;
}

// Text as an input method commits it.
void Commit(QWidget* target, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(target, &event);
}

// Chinese whose GBK second bytes are "\", "{" and "}", a trademark sign and an emoji.
const QString kChinese = QStringLiteral("癨瞺鏱™😀");

// What is typed: keys (an empty text deletes what the edit holds) or one committed text.
struct Typed {
  QString keys;
  bool commit = false;
  QString what() const { return (commit ? QStringLiteral("committed ") : QStringLiteral("keys ")) + u'"' + keys + u'"'; }
};

// The values typed into an edit of each kind: for number edits below the minimum, above the
// maximum, a lone "-", empty, a plain number and Chinese.
std::vector<Typed> ValuesFor(const Control& c) {
  switch (c.kind) {
    case Kind::Number: {
      auto* edit = static_cast<grid::TDBNumberEditX*>(c.widget);
      std::vector<Typed> values{{QString::number(qint64(edit->MinValue()) - 1)}, {QStringLiteral("-")}, {QString()},
                                {QStringLiteral("12")}, {QStringLiteral("癨"), true}};
      if (edit->MaxValue() > edit->MinValue()) values.push_back({QString::number(qint64(edit->MaxValue()) + 1)});
      return values;
    }
    case Kind::Text:
      return {{QString()}, {kChinese, true}, {QStringLiteral("ab/c 7")}};
    case Kind::Memo:
    case Kind::ListMemo:
      return {{QString()}, {kChinese, true}};
    case Kind::Date:
      return {{QStringLiteral("up")}, {QStringLiteral("down")}};
    case Kind::Combo:
      if (static_cast<QComboBox*>(c.widget)->isEditable()) return {{QStringLiteral("7")}, {kChinese, true}};
      return {{QStringLiteral("down")}, {QStringLiteral("end")}};
    case Kind::GridCell:
      return {{QStringLiteral("甲店|31|32")}, {kChinese + QStringLiteral("||9"), true}};
  }
  return {};
}

void TypeKeys(QWidget* target, const QString& keys) {
  for (const QChar ch : keys) {
    if (ch.unicode() < 128)
      QTest::keyClick(target, char(ch.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

// Focus into the edit and the value typed there; the focus stays in it.
void TypeInto(const Control& c, const Typed& typed) {
  QWidget* window = c.widget->window();
  if (!window->isActiveWindow()) QApplication::setActiveWindow(window);
  switch (c.kind) {
    case Kind::Number: {
      auto* edit = static_cast<grid::TDBNumberEditX*>(c.widget);
      edit->setFocus(Qt::TabFocusReason);
      edit->SelectAll();
      if (typed.commit)
        Commit(edit->Body(), typed.keys);
      else if (typed.keys.isEmpty())
        QTest::keyClick(edit->Body(), Qt::Key_Backspace);
      else
        QTest::keyClicks(edit->Body(), typed.keys);
      return;
    }
    case Kind::Text: {
      auto* edit = static_cast<QLineEdit*>(c.widget);
      edit->setFocus(Qt::TabFocusReason);
      edit->selectAll();
      if (typed.commit)
        Commit(edit, typed.keys);
      else if (typed.keys.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
      else
        QTest::keyClicks(edit, typed.keys);
      return;
    }
    case Kind::Memo:
    case Kind::ListMemo: {
      c.widget->setFocus(Qt::TabFocusReason);
      QTest::keyClick(c.widget, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(c.widget, Qt::Key_Delete);
      if (typed.commit) {
        TypeKeys(c.widget, QStringLiteral("第一行"));
        QTest::keyClick(c.widget, Qt::Key_Return);
        Commit(c.widget, typed.keys);
      }
      return;
    }
    case Kind::Date:
    case Kind::Combo: {
      c.widget->setFocus(Qt::TabFocusReason);
      auto* combo = qobject_cast<QComboBox*>(c.widget);
      if (combo && combo->isEditable()) {
        combo->lineEdit()->selectAll();
        if (typed.commit)
          Commit(combo->lineEdit(), typed.keys);
        else
          QTest::keyClicks(combo->lineEdit(), typed.keys);
      } else {
        const Qt::Key key = typed.keys == QLatin1String("up")     ? Qt::Key_Up
                            : typed.keys == QLatin1String("down") ? Qt::Key_Down
                                                                  : Qt::Key_End;
        QTest::keyClick(c.widget, key);
      }
      return;
    }
    case Kind::GridCell: {
      // A new row, its cells typed with Tab between them; the last stays in the cell editor.
      auto* grid = static_cast<grid::TDBGridX*>(c.widget);
      grid->setFocus(Qt::TabFocusReason);
      const QStringList cells = typed.keys.split(u'|');
      for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (cells[i].isEmpty()) continue;
        if (typed.commit && i == 0) {
          TypeKeys(QApplication::focusWidget(), QStringLiteral("x"));
          QApplication::processEvents();
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
          Commit(QApplication::focusWidget(), cells[i]);
        } else {
          for (const QChar ch : cells[i]) {
            TypeKeys(QApplication::focusWidget(), QString(ch));
            QApplication::processEvents();
          }
        }
      }
      return;
    }
  }
}

// Each file under the folder as "name: text", in name order, the run's home folder named "<home>"
// and a time of day (the field override dialog's approval time starts as now) as "<time>".
QStringList FolderFiles(const QString& folder, const QString& home) {
  QStringList files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    files << QDir(folder).relativeFilePath(path) + QStringLiteral(": ") +
                 GbkToText(file.readAll())
                     .replace(home, QStringLiteral("<home>"))
                     .replace(QRegularExpression(QStringLiteral("\\b\\d{1,2}:\\d{2}:\\d{2}\\b")), QStringLiteral("<time>"));
  }
  files.sort();
  return files;
}

QStringList InHome(QStringList texts, const QString& home) {
  for (QString& text : texts) text.replace(home, QStringLiteral("<home>"));
  return texts;
}

QStringList TemplateRows(World& run) {
  SqlConnection other(run.db->Path());
  QStringList rows;
  SqlStatement st = other.Prepare(QStringLiteral("SELECT ShopName, ByID, BbyID FROM SetTemId ORDER BY ID"));
  while (st.Next()) rows << st.Text(0) + u'|' + st.Text(1) + u'|' + st.Text(2);
  return rows;
}

QStringList TemplateText(const TEditDescInfo& t) {
  QStringList text{QString::number(t.DescEditMode)};
  for (int i = 0; i < kTemplateFlagCount; ++i) text << QString::number(TemplateFlag(t, i));
  for (int i = 0; i < kTemplateListCount; ++i) text << TemplateList(t, i).join(u'\n');
  return text;
}

// Every check box in root ticked by a click, again while a tick enables another: most edits a
// check box switches on are reached this way.
void TickEveryBox(QWidget& root) {
  for (int round = 0; round < 4; ++round) {
    bool ticked = false;
    for (QCheckBox* box : root.findChildren<QCheckBox*>()) {
      if (box->isChecked() || !box->isVisibleTo(root.window()) || !box->isEnabled()) continue;
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
      ticked = true;
    }
    if (!ticked) return;
  }
}

// A window that stores values: how it is made for a run, where its edits are, its store button
// and that button's mnemonic, and what a store leaves behind beside the settings folder.
struct WindowRow {
  const char* name;
  std::function<std::unique_ptr<QWidget>(World&)> make;
  std::function<QAbstractButton*(QWidget&)> store;
  Qt::Key letter;
  std::function<QWidget*(QWidget&)> root = [](QWidget& w) { return &w; };
  std::function<QStringList(World&, QWidget&)> more = [](World&, QWidget&) { return QStringList(); };
  // Steps before the edits are counted, so that edits the defaults leave off can be reached:
  // every check box ticked, unless the row says otherwise.
  std::function<void(QWidget&)> prepare = [](QWidget& w) { TickEveryBox(w); };
};


QAbstractButton* SaveButton(QWidget& w) { return static_cast<TOptionDialog&>(w).SaveBtn; }

// An option dialog made by make, its variant set as its opener sets it.
template <class Form>
WindowRow OptionOn(const char* name, std::function<std::unique_ptr<Form>(World&)> make, int tag = 0) {
  return {name,
          [make, tag](World& world) {
            std::unique_ptr<Form> form = make(world);
            form->setProperty("tag", tag);
            return std::unique_ptr<QWidget>(std::move(form));
          },
          SaveButton, Qt::Key_S};
}

template <class Form>
WindowRow Option(const char* name, int tag = 0) {
  return OptionOn<Form>(name, [](World&) { return std::make_unique<Form>(); }, tag);
}

std::vector<WindowRow> Windows() {
  std::vector<WindowRow> rows = {
      Option<TAddDetailFrm>("extra_columns"),
      Option<TSetProxyFrm>("proxy"),
      Option<TFinishSoundFrm>("finish_sound"),
      Option<TDownImageFrm>("download_range"),
      Option<TDeleteImageFrm>("delete_range"),
      Option<TSaveImageFrm>("desc_image_save"),
      Option<TReplaceOptionFrm>("image_link_replace"),
      Option<TReplaceOptionFrm>("image_link_replace_web"),
      Option<TDescImageFailFrm>("desc_image_failure"),
      Option<TDescImageOptionFrm>("desc_image_options"),
      Option<TDescOptionFrm>("desc_options"),
      Option<TImageJumpOptionFrm>("image_jump"),
      Option<TLogoImageFailFrm>("main_image_fallback", 0),
      Option<TLogoImageFailFrm>("sale_image_fallback", 1),
      Option<TLogoOrderOptionFrm>("main_image_order"),
      Option<TRenameImageFrm>("desc_image_naming"),
      Option<TRenameTbiFrm>("main_image_naming", 0),
      Option<TRenameTbiFrm>("sale_image_naming", 1),
      OptionOn<TSaleListFrm>("sale_alias_list", [](World&) { return std::make_unique<TSaleListFrm>(SaleList::DeleteAlias); }),
      OptionOn<TSaleListFrm>("sale_char_list", [](World&) { return std::make_unique<TSaleListFrm>(SaleList::DeleteSpecialChar); }),
      OptionOn<TSaleListFrm>("sale_type_list", [](World&) { return std::make_unique<TSaleListFrm>(SaleList::DeleteSaleType); }),
      Option<TSaleOptionFrm>("sale_options"),
      Option<TSupplySaleImageFrm>("colour_image_fill"),
      OptionOn<TAddrMgrFrm>("address_list", [](World& run) { return std::make_unique<TAddrMgrFrm>(&run.addressBox); }),
      Option<TEditNumFrm>("number", 0),
      Option<TEditNumFrm>("sale_number", 1),
      Option<TEditPriceFrm>("price", 0),
      Option<TEditPriceFrm>("sale_price", 1),
      Option<TRenameTitleFrm>("folder_title_replace", 0),
      Option<TRenameTitleFrm>("item_title_replace", 1),
      OptionOn<TSetDetailFrm>("field_override", [](World& run) { return std::make_unique<TSetDetailFrm>(run.db.get()); }),
      Option<TTitleOrderOptionFrm>("title_shuffle"),
  };
  // The web folder edit is on only for a web space.
  // Edits that a choice other than a check box switches on.
  const auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); };
  for (WindowRow& row : rows) {
    const std::string_view name = row.name;
    if (name == "image_link_replace_web")
      row.prepare = [](QWidget& w) {
        QComboBox* type = static_cast<TReplaceOptionFrm&>(w).ReplaceTypeCmb;
        type->setFocus();
        QTest::keyClick(type, Qt::Key_End);
      };
    // Its other boxes open the image-jump dialog.
    if (name == "desc_options")
      row.prepare = [click](QWidget& w) {
        QCheckBox* width = static_cast<TDescOptionFrm&>(w).chk_ImageChangeWidth;
        if (!width->isChecked()) click(width);
      };
    if (name == "proxy") row.prepare = [click](QWidget& w) { click(static_cast<TSetProxyFrm&>(w).rbUserProxy); };
    if (name == "main_image_order")
      row.prepare = [click](QWidget& w) { click(static_cast<TLogoOrderOptionFrm&>(w).rbFixOrder); };
    // The default address switch leaves the two address edits off.
    if (name == "image_jump")
      row.prepare = [click](QWidget& w) {
        QCheckBox* useDefault = static_cast<TImageJumpOptionFrm&>(w).ImageJump_UseDefaultChk;
        if (useDefault->isChecked()) click(useDefault);
      };
  }
  rows.push_back({"options_page",
                  [](World& run) {
                    run.dm = std::make_unique<TDm>();
                    std::unique_ptr<TMainFrm> window = StartMainWindow(*run.dm);
                    EXPECT_TRUE(window);
                    if (!window) return std::unique_ptr<QWidget>();
                    window->DownloadPGC->setCurrentIndex(1);
                    return std::unique_ptr<QWidget>(std::move(window));
                  },
                  [](QWidget& w) { return static_cast<QAbstractButton*>(static_cast<TMainFrm&>(w).Options->SaveBtn); },
                  Qt::Key_S, [](QWidget& w) { return static_cast<QWidget*>(static_cast<TMainFrm&>(w).Options); }});
  // Rows typed in place are stored by leaving the grid: the exit button's click or mnemonic.
  rows.push_back({"freight_templates",
                  [](World& run) {
                    return std::unique_ptr<QWidget>(std::make_unique<TTemplateIDFrm>(run.db.get()));
                  },
                  [](QWidget& w) { return static_cast<QAbstractButton*>(static_cast<TTemplateIDFrm&>(w).ExitBtn); },
                  Qt::Key_T, [](QWidget& w) { return &w; },
                  [](World& run, QWidget&) { return TemplateRows(run); }});
  rows.push_back({"desc_rule_editor",
                  [](World&) {
                    auto editor = std::make_unique<TEditDescFrm>();
                    TEditDescInfo t;
                    t.Name = QStringLiteral("desc1_9");
                    t.OrderID = 1;
                    t.DescEditMode = 3;
                    t.Tips = TemplateModeLabel(3, 1);
                    editor->SetTemplate(t);
                    return std::unique_ptr<QWidget>(std::move(editor));
                  },
                  [](QWidget& w) { return static_cast<QAbstractButton*>(static_cast<TEditDescFrm&>(w).SaveBtn); },
                  Qt::Key_S, [](QWidget& w) { return &w; },
                  [](World&, QWidget& w) { return TemplateText(static_cast<TEditDescFrm&>(w).Template()); }});
  return rows;
}

enum class Path { Click, Mnemonic, Enter };

// What a store left: the settings folder's files, the window's own store, the messages shown,
// whether the window is still open, and what the edit shows.
struct Outcome {
  QStringList files;
  QStringList more;
  QStringList shown;
  bool open = false;
  QString edit;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "shown: " << o.shown.join(QStringLiteral(" / ")).left(300).toStdString() << "; open: " << o.open
      << "; edit: " << o.edit.toStdString() << "; more: " << o.more.join(u',').toStdString()
      << "; files: " << o.files.join(QStringLiteral("\n  ")).toStdString();
}

QString EditText(const Control& c) {
  switch (c.kind) {
    case Kind::Number:
      return static_cast<grid::TDBNumberEditX*>(c.widget)->Text();
    case Kind::Text:
      return static_cast<QLineEdit*>(c.widget)->text();
    case Kind::Memo:
    case Kind::ListMemo:
      if (auto* memo = qobject_cast<QPlainTextEdit*>(c.widget)) return memo->toPlainText();
      return static_cast<QTextEdit*>(c.widget)->toPlainText();
    case Kind::Date:
      return static_cast<QDateEdit*>(c.widget)->text();
    case Kind::Combo:
      return static_cast<QComboBox*>(c.widget)->currentText();
    case Kind::GridCell:
      return QString();
  }
  return QString();
}

// The store's steps ended: the deferred click, when one is coming, has pressed and let go.
void Settle(QAbstractButton* button) {
  QApplication::processEvents();
  EXPECT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }));
  QApplication::processEvents();
}

bool HasDefaultButton(QWidget& window) {
  for (QPushButton* b : window.findChildren<QPushButton*>())
    if (b->isDefault() && b->isVisible() && b->window() == &window) return true;
  return false;
}

// A store's outcome, the settings folder before it, and whether Enter had a button to press.
struct Stored {
  Outcome after;
  QStringList filesBefore;
  bool hasDefault = false;
  bool focusKept = false;
  QString focus;  // where the focus is after the store, for the failure messages
};

class StorePathsTest : public ::testing::TestWithParam<WindowRow> {
 protected:
  void SetUp() override { InstallKeyboardHandling(QCoreApplication::instance()); }

  // The window made and shown in a fresh run, the value typed into its index-th edit and stored
  // by path; nullopt when the window has no such edit.
  std::optional<Stored> Store(size_t index, size_t value, Path path, Kind* kind = nullptr, QString* what = nullptr) {
    const WindowRow& row = GetParam();
    World run;
    const auto sound = SetSoundPlayerFactory([] { return std::make_unique<SilentSoundPlayer>(); });
    std::unique_ptr<QWidget> window = row.make(run);
    if (!window) return std::nullopt;
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    row.prepare(*row.root(*window));
    if (auto* editor = dynamic_cast<TTemplateIDFrm*>(window.get())) QTest::mouseClick(editor->AddBtn, Qt::LeftButton);
    const std::vector<Control> controls = Controls(*row.root(*window));
    std::optional<Stored> outcome;
    if (index < controls.size()) {
      const Control& c = controls[index];
      const std::vector<Typed> values = ValuesFor(c);
      if (value < values.size()) {
        if (kind) *kind = c.kind;
        if (what) *what = c.widget->objectName() + u' ' + values[value].what();
        TypeInto(c, values[value]);
        EXPECT_TRUE(c.widget->isAncestorOf(QApplication::focusWidget()) || c.widget->hasFocus())
            << "the focus stays in the edit";
        const qsizetype before = run.prompts.shown.size();
        const QString home = run.dir.path();
        const QStringList filesBefore = FolderFiles(SettingsFolder(false), home);
        QAbstractButton* button = row.store(*window);
        switch (path) {
          case Path::Click:
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
            break;
          case Path::Mnemonic:
            PressMnemonic(window.get(), row.letter);
            break;
          case Path::Enter:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        }
        Settle(button);
        const bool focusKept = c.widget->isAncestorOf(QApplication::focusWidget()) || c.widget->hasFocus();
        outcome = Stored{Outcome{FolderFiles(SettingsFolder(false), home), InHome(row.more(run, *window), home),
                                 InHome(run.prompts.shown.mid(before), home), window->isVisible(),
                                 EditText(c).replace(home, QStringLiteral("<home>"))},
                         filesBefore, HasDefaultButton(*window), focusKept,
                         QApplication::focusWidget() ? QApplication::focusWidget()->objectName() +
                                                           u' ' + QApplication::focusWidget()->metaObject()->className()
                                                     : QStringLiteral("none")};
      }
    }
    window.reset();
    SetSoundPlayerFactory(sound);
    return outcome;
  }
};

TEST_P(StorePathsTest, ClickMnemonicAndEnterStoreTheSame) {
  int stored = 0;
  for (size_t index = 0;; ++index) {
    bool any = false;
    for (size_t value = 0;; ++value) {
      Kind kind{};
      QString what;
      const std::optional<Stored> click = Store(index, value, Path::Click, &kind, &what);
      if (!click) break;
      any = true;
      ++stored;
      SCOPED_TRACE((QString::fromLatin1(KindName(kind)) + u' ' + what).toStdString());
      const std::optional<Stored> mnemonic = Store(index, value, Path::Mnemonic);
      ASSERT_TRUE(mnemonic);
      if (mnemonic->after.open && mnemonic->focusKept && !mnemonic->after.shown.isEmpty()) {
        // The edit's check refused the value and took the focus back: the button, which clicks
        // only when the focus stayed with it, stored nothing; the click showed the same box.
        EXPECT_EQ(click->after.shown.mid(0, mnemonic->after.shown.size()), mnemonic->after.shown);
        EXPECT_EQ(mnemonic->after.files, mnemonic->filesBefore);
      } else {
        EXPECT_EQ(mnemonic->after, click->after) << "by its mnemonic; focus then on " << mnemonic->focus.toStdString();
      }
      const std::optional<Stored> enter = Store(index, value, Path::Enter);
      ASSERT_TRUE(enter);
      if (enter->hasDefault) {
        EXPECT_EQ(enter->after, click->after) << "by Enter";
      } else {
        // No default button: Enter presses nothing, no box, no write, the window stays open.
        EXPECT_TRUE(enter->after.shown.isEmpty()) << enter->after.shown.join(u'/').toStdString();
        EXPECT_TRUE(enter->after.open);
        EXPECT_TRUE(enter->focusKept) << enter->focus.toStdString();
        EXPECT_EQ(enter->after.files, enter->filesBefore);
      }
      if (HasFailure()) return;
    }
    if (!any) break;
  }
  EXPECT_GT(stored, 0) << "the window has edits to store from";
}

void PrintTo(const WindowRow& row, std::ostream* os) { *os << row.name; }

INSTANTIATE_TEST_SUITE_P(Windows, StorePathsTest, ::testing::ValuesIn(Windows()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::ui
