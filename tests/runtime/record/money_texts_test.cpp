// One price text down every path that reads money: a settings value, a list row inserted into
// the item table and read back, the item steps' price read and edit, a Variant, and a price
// typed into the item grid's query. Blanks and grouping get one answer everywhere; each path
// keeps its own rounding and range (the table's DECIMAL(14,2), the edit's half-up cent).
#include "data/sqlite_query_dataset.h"
#include "data/variant.h"
#include "runtime/record/edits.h"
#include "foundation/settings/ini_file.h"
#include "foundation/settings/key_table.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/price_column.h"
#include "tests/foundation/store/store_fixture.h"

#include <exception>

namespace velmora {

namespace {

// nullptr: the path has no amount for the text (refused, or no value).
struct MoneyCase {
  const char* label;
  QString text;
  const char* setting;  // USERDEFINE.PostalCost as read back; its default is 10
  const char* listRow;  // the inserted row's price; a text that is no number stores 0
  const char* edited;   // read as the item steps read a price, then edited to the cent
  const char* variant;  // Variant text as Currency
  const char* grid;     // typed into the grid's price cell, posted and read back
};

const QString kNbsp = QString(QChar(0x00A0));
const QString kIdeographicSpace = QString(QChar(0x3000));

const MoneyCase kCases[] = {
    {"plain", u"12.5"_qs, "12.5", "12.5", "12.5", "12.5", "12.5"},
    {"no-break space before", kNbsp + u"12.5"_qs, "12.5", "12.5", "12.5", "12.5", "12.5"},
    {"ideographic space after", u"12.5"_qs + kIdeographicSpace, "12.5", "12.5", "12.5", "12.5", "12.5"},
    {"grouping comma", u"1,234.50"_qs, "10", "0", "0", nullptr, nullptr},
    {"beyond DECIMAL(14,2)", u"99999999999999.99"_qs, "99999999999999.99", nullptr, "99999999999999.99",
     "99999999999999.99", nullptr},
    {"exponent", u"1e3"_qs, "1000", "1000", "1000", "1000", "1000"},
    {"half a cent below 0", u"-0.005"_qs, "-0.005", "-0.01", "0", "-0.005", "-0.01"},
    {"empty", QString(), "10", "0", "0", nullptr, nullptr},
    {"word", u"abc"_qs, "10", "0", "0", nullptr, nullptr},
};

QString Answer(const char* expected) { return expected ? QString::fromUtf8(expected) : u"(none)"_qs; }

class MoneyTextsTest : public StoreTest {
 protected:
  QString SettingRead(const QString& text) {
    const KeyDef* key = FindSettingKey(u"USERDEFINE.PostalCost"_qs);
    EXPECT_TRUE(key);
    IniDocument doc;
    doc.SetValue(u"USERDEFINE"_qs, u"PostalCost"_qs, text);
    SettingsState state;
    ReadSettingKey(*key, doc, state);
    return state.USERDEFINE.PostalCost.ToText();
  }

  QString ListRow(const QString& text) {
    QString error;
    const qint64 id = AddListRow(*db_, u"商品"_qs, text, u"http://x/1"_qs, u"/save/list.csv"_qs, error);
    if (id == 0) {
      EXPECT_FALSE(error.isEmpty());
      return Answer(nullptr);
    }
    const QVariant stored = db_->QueryValue(u"SELECT 商品价格 FROM baby WHERE ID = ?1"_qs, {id});
    return PriceCentsText(PriceCentsFromColumn(stored.toDouble()));
  }

  static QString Edited(const QString& text) {
    return EditPriceValue(0, 0, false, 0, Currency::FromTextDef(text)).ToText();
  }

  static QString AsVariant(const QString& text) {
    const std::optional<Currency> amount = Variant(text).TryToCurrency();
    return amount ? amount->ToText() : Answer(nullptr);
  }

  // A fresh row each time, so a refused text cannot leave the previous case's price behind.
  QString Grid(const QString& text) {
    QString error;
    const qint64 id = AddListRow(*db_, u"格"_qs, u"1"_qs, u"http://x/2"_qs, u"/save/list.csv"_qs, error);
    EXPECT_GT(id, 0) << error.toStdString();
    SqliteQueryDataSet q(db_.get());
    q.SetSql(u"SELECT ID, 商品价格 FROM baby WHERE ID = %1"_qs.arg(id));
    q.Open();
    Field* price = q.FieldByName(u"商品价格"_qs);
    q.Edit();
    try {
      price->SetText(text);
      q.Post();
    } catch (const std::exception&) {
      q.Cancel();
      return Answer(nullptr);
    }
    q.Requery();
    return price->IsNull() ? Answer(nullptr) : price->Text();
  }
};

TEST_F(MoneyTextsTest, EveryPathGivesItsOneAnswer) {
  for (const MoneyCase& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(SettingRead(c.text).toStdString(), Answer(c.setting).toStdString());
    EXPECT_EQ(ListRow(c.text).toStdString(), Answer(c.listRow).toStdString());
    EXPECT_EQ(Edited(c.text).toStdString(), Answer(c.edited).toStdString());
    EXPECT_EQ(AsVariant(c.text).toStdString(), Answer(c.variant).toStdString());
    EXPECT_EQ(Grid(c.text).toStdString(), Answer(c.grid).toStdString());
  }
}

// A money column wider than the item table's shows its two decimals from the amount, not from
// a double that has no cent left at 10^14.
TEST_F(MoneyTextsTest, LongAmountsKeepTheirLastCentOnScreen) {
  db_->Exec(u"CREATE TABLE ledger (ID INTEGER PRIMARY KEY, amount MONEY)"_qs);
  db_->Exec(u"INSERT INTO ledger (ID, amount) VALUES (1, 0)"_qs);
  SqliteQueryDataSet q(db_.get());
  q.SetSql(u"SELECT ID, amount FROM ledger"_qs);
  q.Open();
  Field* amount = q.FieldByName(u"amount"_qs);
  amount->SetCurrency(true);
  q.Edit();
  amount->SetText(u"99999999999999.99"_qs);
  EXPECT_EQ(amount->DisplayText().toStdString(), "99999999999999.99");
  amount->SetText(u"-0.005"_qs);
  EXPECT_EQ(amount->DisplayText().toStdString(), "-0.01");
  q.Cancel();
}

// The store's limit, one cent either side, holds for the list insert and the grid alike.
TEST_F(MoneyTextsTest, TheTableLimitIsOneLimit) {
  const struct {
    const char* text;
    const char* stored;
  } cases[] = {
      {"999999999999.99", "999999999999.99"},
      {"999999999999.995", nullptr},
      {"-999999999999.994", "-999999999999.99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ListRow(QString::fromUtf8(c.text)).toStdString(), Answer(c.stored).toStdString());
    EXPECT_EQ(Grid(QString::fromUtf8(c.text)).toStdString(), Answer(c.stored).toStdString());
  }
}

}  // namespace

}  // namespace velmora
