// The column filters written as text: a condition of the dataset's filter language, or an SQL
// condition whose values go to bound parameters, and the WHERE rewrite of a statement's
// "/*FILTER*/" line.
#pragma once

#include "grid/data/grid/dataset_features.h"
#include "grid/data/grid/st_filter_expression.h"

#include <vector>

namespace velmora::grid {

// One condition as the dataset's filter text.
void FormatFilterCondition(TSTFilterOperatorX op, const Variant& operand, const QString& fieldName, QString& text,
                           bool nullTestsAsEquality, bool likeSupported,
                           const TDateLiteralFormatterX& dateLiteralFormatter, DataSet* dataSet);
// One condition as SQL. Every value becomes a numbered parameter "?N" appended to parameters;
// no value is ever written into the text.
void FormatSqlCondition(TSTFilterOperatorX op, const Variant& operand, const QString& fieldName, QString& text,
                        bool nullTestsAsEquality, std::vector<Variant>& parameters, int firstNumber);

// A column's filter as the builders read it: the name written into the text and its expression.
struct TGridFilterTermX {
  QString fieldName;
  TSTFilterExpressionX expression;
};

// The active terms joined by AND (an OR pair in parentheses), as filter text.
QString BuildFilterText(const std::vector<TGridFilterTermX>& terms, bool nullTestsAsEquality, bool likeSupported,
                        DataSet* dataSet);
// The same as SQL; the values are appended to parameters, numbered from firstNumber.
QString BuildSqlFilterText(const std::vector<TGridFilterTermX>& terms, std::vector<Variant>& parameters,
                           int firstNumber);
// Rewrites the statement's first line starting "/*FILTER*/" to the marker and the condition in
// parentheses ("1=1" without one), with the values bound after the statement's own
// parameters. Without a marker line nothing changes and the dataset is not reopened. Raises
// "<class> is not SQL based dataset" for a dataset without the statement property.
void BuildSqlWhereClause(DataSet* dataSet, const std::vector<TGridFilterTermX>& terms, const QString& propertyName,
                         bool reopen);

}  // namespace velmora::grid
