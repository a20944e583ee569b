// Column filters as dataset filter text and as SQL with bound values.
#include "grid/data/grid/filter_text_builders.h"

#include "grid/base/tools/value_helpers.h"

#include "foundation/text/format.h"

#include "data/dataset.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace velmora::grid {
namespace {

bool IsNullTest(TSTFilterOperatorX op) {
  return op == fopNullX || op == fopNotNullX || op == fopEqualNullX || op == fopNotEqualNullX;
}

TSTFilterOperatorX NullTestAsEquality(TSTFilterOperatorX op, bool asEquality) {
  if (!asEquality) return op;
  if (op == fopNullX) return fopEqualNullX;
  if (op == fopNotNullX) return fopNotEqualNullX;
  return op;
}

std::vector<Variant> ValuesOf(const Variant& operand) {
  if (operand.IsArray()) return operand.Elements();
  return {operand};
}

// A value of the filter language: numbers with "." decimals, dates through the formatter or
// quoted, text quoted with inner quotes doubled.
QString FilterValueText(const Variant& value, const TDateLiteralFormatterX& formatter, DataSet* dataSet) {
  if (value.type() == Variant::Type::Double) return FloatToText(value.AsDouble());
  if (value.type() == Variant::Type::DateTime) {
    if (formatter) {
      QString text;
      formatter(dataSet, value, text);
      return text;
    }
    return QLatin1Char('\'') + value.ToString() + QLatin1Char('\'');
  }
  QString text = value.ToString();
  text.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// "( [A] op a AND [B] op b )" for a value with one part per field of "A;B".
QString MultiFieldText(const QStringList& names, TSTFilterOperatorX op, const Variant& value,
                       const std::function<QString(const Variant&)>& valueText) {
  const std::vector<Variant> parts = ValuesOf(value);
  QString text = QStringLiteral("( ");
  for (int i = 0; i < names.size(); ++i) {
    if (i > 0) text += QStringLiteral(" AND ");
    text += QStringLiteral(" [") + names[i] + QStringLiteral("] ") + FilterOperatorSqlText(op);
    if (!IsNullTest(op)) text += QLatin1Char(' ') + valueText(size_t(i) < parts.size() ? parts[size_t(i)] : Variant::Null());
  }
  return text + QStringLiteral(" )");
}

template <class Formatter>
QString JoinTerms(const std::vector<TGridFilterTermX>& terms, const Formatter& format) {
  QString text;
  for (const TGridFilterTermX& term : terms) {
    const TSTFilterExpressionX& e = term.expression;
    if (e.DataKind == fdkNoneX || e.FirstOperator == fopNoneX) continue;
    QString part = format(e.FirstOperator, e.FirstOperand, term.fieldName);
    if (e.Conjunction == fopAndX || e.Conjunction == fopOrX) {
      part += QLatin1Char(' ') + FilterOperatorSqlText(e.Conjunction) +
              format(e.SecondOperator, e.SecondOperand, term.fieldName);
      if (e.Conjunction == fopOrX) part = QLatin1Char('(') + part + QLatin1Char(')');
    }
    if (!part.isEmpty()) text += part + QStringLiteral(" AND ");
  }
  text.chop(4);
  return text;
}

}  // namespace

void FormatFilterCondition(TSTFilterOperatorX op, const Variant& operand, const QString& fieldName, QString& text,
                           bool nullTestsAsEquality, bool likeSupported,
                           const TDateLiteralFormatterX& dateLiteralFormatter, DataSet* dataSet) {
  op = NullTestAsEquality(op, nullTestsAsEquality);
  const auto valueText = [&](const Variant& v) { return FilterValueText(v, dateLiteralFormatter, dataSet); };
  const bool multi = fieldName.contains(QLatin1Char(';'));
  const QStringList names = fieldName.split(QLatin1Char(';'));
  if (op == fopInX || op == fopNotInX) {
    text = op == fopNotInX ? QStringLiteral(" NOT (") : QStringLiteral(" (");
    for (const Variant& v : ValuesOf(operand)) {
      text += multi ? MultiFieldText(names, fopEqualX, v, valueText)
                    : QLatin1Char('[') + fieldName + QStringLiteral("] = ") + valueText(v);
      text += QStringLiteral(" OR ");
    }
    text.chop(4);
    text += QLatin1Char(')');
    return;
  }
  if (op == fopLikeX || op == fopNotLikeX) {
    if (likeSupported) {
      text = QStringLiteral(" [") + fieldName + QStringLiteral("] Like ") + valueText(operand);
      if (op == fopNotLikeX) text = QStringLiteral(" Not (") + text + QLatin1Char(')');
    } else {
      text = QStringLiteral(" [") + fieldName + (op == fopLikeX ? QStringLiteral("] = ") : QStringLiteral("] <> ")) +
             valueText(operand);
    }
    return;
  }
  if (multi) {
    text = MultiFieldText(names, op, operand, valueText);
    return;
  }
  text = QStringLiteral(" [") + fieldName + QStringLiteral("] ") + FilterOperatorSqlText(op);
  if (!IsNullTest(op)) text += QLatin1Char(' ') + valueText(operand);
}

void FormatSqlCondition(TSTFilterOperatorX op, const Variant& operand, const QString& fieldName, QString& text,
                        bool nullTestsAsEquality, std::vector<Variant>& parameters, int firstNumber) {
  op = NullTestAsEquality(op, nullTestsAsEquality);
  const auto bind = [&](const Variant& v) {
    parameters.push_back(v);
    return QLatin1Char('?') + QString::number(firstNumber + int(parameters.size()) - 1);
  };
  if (op == fopInX || op == fopNotInX) {
    text = fieldName + (op == fopNotInX ? QStringLiteral(" NOT") : QString()) + QStringLiteral(" IN (");
    for (const Variant& v : ValuesOf(operand)) text += bind(v) + QLatin1Char(',');
    text.chop(1);
    text += QLatin1Char(')');
    return;
  }
  text = QLatin1Char(' ') + fieldName + QLatin1Char(' ') + FilterOperatorSqlText(op);
  if (!IsNullTest(op)) text += QLatin1Char(' ') + bind(operand);
}

QString BuildFilterText(const std::vector<TGridFilterTermX>& terms, bool nullTestsAsEquality, bool likeSupported,
                        DataSet* dataSet) {
  return JoinTerms(terms, [&](TSTFilterOperatorX op, const Variant& operand, const QString& name) {
    QString text;
    FormatFilterCondition(op, operand, name, text, nullTestsAsEquality, likeSupported, nullptr, dataSet);
    return text;
  });
}

QString BuildSqlFilterText(const std::vector<TGridFilterTermX>& terms, std::vector<Variant>& parameters,
                           int firstNumber) {
  return JoinTerms(terms, [&](TSTFilterOperatorX op, const Variant& operand, const QString& name) {
    QString text;
    FormatSqlCondition(op, operand, name, text, false, parameters, firstNumber);
    return text;
  });
}

namespace {

bool IsParameterNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The values the statement text binds, as SQLite numbers them outside quoted text, names and
// comments: "?" takes the next number, "?N" the number N, and a ":name", "@name" or "$name"
// the next number the first time the name appears.
qsizetype PlaceholderCount(const QString& text) {
  qsizetype count = 0;
  QSet<QString> names;
  QChar quote;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
    const QChar before = i > 0 ? text[i - 1] : QChar();
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
      i = text.indexOf(QLatin1Char('\n'), i + 2);
      if (i < 0) break;
    } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
      i = text.indexOf(QLatin1String("*/"), i + 2);
      if (i < 0) break;
      ++i;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
      quote = c == QLatin1Char('[') ? QLatin1Char(']') : c;
    } else if (c == QLatin1Char('?')) {
      qsizetype end = i + 1;
      while (end < text.size() && text[end].isDigit()) ++end;
      if (end > i + 1)
        count = std::max<qsizetype>(count, text.mid(i + 1, end - i - 1).toLongLong());
      else
        ++count;
      i = end - 1;
    } else if ((c == u':' || c == u'@' || c == u'$') && !IsParameterNameChar(before) && !next.isNull() &&
               IsParameterNameChar(next) && !(c == u':' && next == u':')) {
      qsizetype end = i + 1;
      while (end < text.size() && IsParameterNameChar(text[end])) ++end;
      if (!names.contains(text.mid(i, end - i))) {
        names.insert(text.mid(i, end - i));
        ++count;
      }
      i = end - 1;
    }
  }
  return count;
}

}  // namespace

void BuildSqlWhereClause(DataSet* dataSet, const std::vector<TGridFilterTermX>& terms, const QString& propertyName,
                         bool reopen) {
  static const QString kMarker = QStringLiteral("/*FILTER*/");
  QString statement;
  if (!GetStatementText(dataSet, propertyName, statement))
    throw GridLibraryError(dataSet->ClassNames().value(0) + QStringLiteral(" is not SQL based dataset"));
  QStringList lines = statement.split(QLatin1Char('\n'));
  int at = -1;
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].left(kMarker.size()).toUpper() == kMarker) {
      at = i;
      break;
    }
  }
  if (at < 0) return;
  // The values of the previous rewrite are the parameters its marker line numbered; they stand
  // after the statement's own parameters above the line and before those below it. The new
  // ones take their place and are numbered from there, so an unnumbered "?" below the line
  // still takes the number after them.
  std::vector<Variant>* bound = dataSet->StatementParameters();
  std::vector<Variant> parameters = bound ? *bound : std::vector<Variant>();
  // Counted over the text above as a whole: a comment or quoted text may span its lines. The
  // line's own values are those it numbers past the text above, so that a "?" it quotes or a
  // name it shares with the text above takes nothing from the parameters below it.
  const QString textAbove = QStringList(lines.mid(0, at)).join(QLatin1Char('\n'));
  const qsizetype rawAbove = PlaceholderCount(textAbove);
  const qsizetype through = PlaceholderCount(at > 0 ? textAbove + QLatin1Char('\n') + lines[at] : lines[at]);
  const qsizetype above = std::min<qsizetype>(rawAbove, qsizetype(parameters.size()));
  const qsizetype previous = std::clamp<qsizetype>(through - rawAbove, 0, qsizetype(parameters.size()) - above);
  parameters.erase(parameters.begin() + above, parameters.begin() + above + previous);
  std::vector<Variant> added;
  QString condition = BuildSqlFilterText(terms, added, int(above) + 1);
  if (!added.empty() && !bound)
    throw GridLibraryError(dataSet->ClassNames().value(0) + QStringLiteral(" takes no statement parameters"));
  if (condition.isEmpty()) condition = QStringLiteral("1=1");
  lines[at] = kMarker + QStringLiteral(" (") + condition + QLatin1Char(')');
  parameters.insert(parameters.begin() + above, added.begin(), added.end());
  // Closing drops an edit in progress: it is posted first, with the text typed into the grid.
  if (dataSet->Active()) dataSet->CheckBrowseMode();
  ScopedDisableControls disabled(*dataSet);
  if (dataSet->Active()) dataSet->Close();
  SetStatementText(dataSet, propertyName, lines.join(QLatin1Char('\n')));
  if (bound) *dataSet->StatementParameters() = std::move(parameters);
  if (reopen) dataSet->Open();
}

}  // namespace velmora::grid
