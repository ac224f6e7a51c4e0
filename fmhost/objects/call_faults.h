// What the stand-in checks and injects on every FM_* call: the error record
// each call must carry (version 1), and failures a test asks for, so that a
// chosen call answers with code 2 as FileMaker does when a call fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fm_plugin.h"

namespace fmhost {

// Makes the call named `call` (for instance "FM_Text_AppendText") fail with
// code 2 once, after `skip` further calls of it have succeeded.
void failCall(std::string_view call, uint32_t skip = 0);
// Forgets the failures not yet made.
void clearCallFaults();
// Whether a failure asked for `call` is due now; consumes it.
bool takeCallFault(const char *call);

// Calls that came without an error record or with one of the wrong version,
// as "FM_Text_GetSize: no error record" lines, oldest first.
std::vector<std::string> recordViolations();
void clearRecordViolations();
// Whether `record` is usable; reports and records a violation otherwise. A
// record of the wrong version also receives code 2.
bool acceptRecord(const char *call, FMCallError *record);

} // namespace fmhost
