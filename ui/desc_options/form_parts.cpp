// Named controls, number edits and the binding table of the description option dialogs.
#include "ui/desc_options/form_parts.h"

#include "foundation/settings/key_table.h"
#include "grid/base/edits/number_edit.h"
#include "ui/controls/form_helpers.h"
#include "ui/item_options/number_edits.h"
#include "ui/options/section_save.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace velmora::ui {

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QComboBox* MakeCombo(QWidget* parent, const char* name, const QStringList& items) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->addItems(items);
  return combo;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name) {
  auto* label = new QLabel(text, parent);
  if (name) label->setObjectName(QString::fromLatin1(name));
  return label;
}

// A real edit gets two decimals and the "0.##" display, so 1.5 shows as "1.5" and 2.00 as "2"; a
// whole edit gets no decimals.
grid::TDBNumberEditX* MakeOptionNumberEdit(QWidget* parent, const char* name, double min, double max, bool real) {
  grid::TDBNumberEditX* edit = MakeNumberEdit(parent, name, min, max, real ? 2 : 0, QStringLiteral("10000000"));
  if (real) edit->SetDisplayFormat(QStringLiteral("0.##"));
  return edit;
}

// The leading stretch pushes the buttons to the right, in the order given.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (QPushButton* b : buttons) row->addWidget(b);
  return row;
}

namespace {

// An unknown key throws a logic_error naming the key instead of skipping its control.
const KeyDef& KeyOf(const Binding& b) {
  const KeyDef* key = FindSettingKey(b.key);
  if (!key) throw std::logic_error("unknown settings key " + b.key.toStdString());
  return *key;
}

}  // namespace

void BindingsToControls(const Bindings& bindings, const SettingsState& values) {
  for (const Binding& b : bindings) {
    // Every key arrives as its stored text and is converted by kind. A check box is checked when
    // the text's integer is non-zero, so non-numeric text leaves it unchecked.
    const QString text = SettingStoredText(KeyOf(b), values);
    switch (b.kind) {
      case BindKind::Check:
        static_cast<QCheckBox*>(b.control)->setChecked(text.toInt() != 0);
        break;
      case BindKind::Index:
        static_cast<QComboBox*>(b.control)->setCurrentIndex(text.toInt());
        break;
      case BindKind::Whole:
      case BindKind::Real:
        static_cast<grid::TDBNumberEditX*>(b.control)->SetText(text);
        break;
      case BindKind::Text:
        static_cast<QLineEdit*>(b.control)->setText(text);
        break;
    }
  }
}

bool BindingsToValues(const Bindings& bindings, SettingsState& values) {
  for (const Binding& b : bindings) {
    QString text;
    switch (b.kind) {
      case BindKind::Check:
        // A check box is always stored as "1" or "0".
        text = static_cast<QCheckBox*>(b.control)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        break;
      case BindKind::Index:
        text = QString::number(static_cast<QComboBox*>(b.control)->currentIndex());
        break;
      case BindKind::Whole: {
        int number = 0;
        // A whole edit without an integer returns false at once. Keys copied earlier in the table
        // keep their new values.
        if (!NumberEditInteger(*static_cast<grid::TDBNumberEditX*>(b.control), number)) return false;
        text = QString::number(number);
        break;
      }
      case BindKind::Real:
        // The key's own parse: "." decimals, never the desktop's locale.
        text = static_cast<grid::TDBNumberEditX*>(b.control)->Text();
        // A real edit fails only when its text is blank after trimming; otherwise the text goes
        // unparsed to CopySettingText.
        if (text.trimmed().isEmpty()) return false;
        break;
      case BindKind::Text:
        text = static_cast<QLineEdit*>(b.control)->text();
        break;
    }
    // A key that rejects its text stops the loop too, with the same partial copy.
    if (!CopySettingText(values, b.key, text)) return false;
  }
  return true;
}

}  // namespace velmora::ui
