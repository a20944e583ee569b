// A test program that the code under test starts again as a copy of itself (the sound backend
// probe runs the program with a hidden argument) answers that start as the program's main does:
// through a hook called before any application or test exists.
#pragma once

namespace velmora::test {

// Returns the exit code of a start that is the hook's, or -1 for a test run.
using StartHook = int (*)(int argc, char** argv);
// Returns true, so that a test file can set its hook in a namespace-scope initialiser.
bool SetStartHook(StartHook hook);

}  // namespace velmora::test
