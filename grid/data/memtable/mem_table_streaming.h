// Saving an in-memory table to a stream and reading it back: the automatic-value counter, the
// field definitions as children of the structure and the records as the "Data" property.
#pragma once

class QDataStream;

namespace velmora::grid {

class TMemTableDataX;

// The counter's settings and "AutoIncCurValue" when the counter has moved; the structure when
// StoreStructure is on, the records when StoreRecords is on and there are any.
void WriteMemTableData(TMemTableDataX& data, QDataStream& out);
// Reads what WriteMemTableData wrote, onto the existing structure and record list. The whole
// stream is read before anything changes, so one that cannot be read ("Invalid property
// value") leaves the table as it was; a unique index refusing a stored key stops the load there.
void ReadMemTableData(TMemTableDataX& data, QDataStream& in);

}  // namespace velmora::grid
