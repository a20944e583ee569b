// The enumerations every part of the data layer and the grid library shares (field types in
// the platform's order, dataset states, data events, locate options) and the layer's errors.
#pragma once

#include <QString>

#include <stdexcept>

namespace velmora {

// The platform's field types, in its order: the grid library compares and indexes them.
enum FieldType : quint8 {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd,
  ftFixedWideChar,
  ftWideMemo,
  ftOraTimeStamp,
  ftOraInterval,
  ftLongWord,
  ftShortint,
  ftByte,
  ftExtended,
  ftConnection,
  ftParams,
  ftStream,
  ftTimeStampOffset,
  ftObject,
  ftSingle,
};

enum FieldKind : quint8 { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum FieldAlignment : quint8 { taLeftJustify, taRightJustify, taCenter };

// The platform's dataset states, in its order. This layer enters Inactive, Browse, Edit,
// Insert, Opening and, while a record filter reads a candidate record, Filter.
enum DataSetState : quint8 {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
  dsBlockRead,
  dsInternalCalc,
  dsOpening,
};

// Notifications from a dataset through its data sources to their data links, in the
// platform's order. The info that goes with each is written beside DataLink::DataEvent.
enum DataEventKind : quint8 {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateRecord,
  deUpdateState,
  deCheckBrowseMode,
  dePropertyChange,
  deFieldListChange,
  deFocusControl,
  deParentScroll,
  deConnectChange,
  deReconcileError,
  deDisabledStateChange,
};

// The notifications after which a link may hold fields that are gone: every link must get them.
inline bool FieldsMayHaveChanged(DataEventKind event) {
  return event == deLayoutChange || event == deUpdateState || event == deDisabledStateChange;
}

enum LocateOption : quint8 { loCaseInsensitive = 1, loPartialKey = 2 };
using LocateOptions = quint8;

// A misuse of a dataset or a failure of its store, with the platform's English text (field
// names and the dataset's name filled in). The dataset is left as it was before the call.
class DataSetError : public std::runtime_error {
 public:
  explicit DataSetError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

// Thrown by a Before subscriber to cancel the operation without a message.
class DataSetAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace velmora
