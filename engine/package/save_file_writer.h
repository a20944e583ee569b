// The writer of an item run: holds the save file open and locked for the whole run and moves
// every line the item workers put into SaveStream to the end of the file.
#pragma once

namespace velmora {

class TMyThread;

// The writer's task on the worker's TaskFile. Returns when every item worker has ended and
// SaveStream is empty (after a stop too, so no line whose row was deleted is lost), or on a
// failure, which goes to the run's writer-failure path with the user's text.
void SaveFileWriter(TMyThread& writer);

}  // namespace velmora
