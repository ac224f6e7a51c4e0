// Get-string answers from hostile manifest values into small buffers.
#include "host_state.h"
#include "manifest.h"
#include "messages.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <vector>


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider input(data, size);
  const uint8_t ids[] = {kFMXT_NameStr, kFMXT_AppConfigStr, kFMXT_OptionsStr};
  const uint8_t id = input.PickValueInArray(ids);
  const size_t capacity = input.ConsumeIntegralInRange<size_t>(0, 512);
  host::HostState &host = host::state();
  host.metadataRead = true; // the values come from the input, not from a file
  host.metadata = host::parseManifest(input.ConsumeRemainingBytesAsString());

  std::vector<FMUniChar> buffer(capacity, 0xAAAA);
  FMCallBlock block{};
  block.message = kFMXT_GetString;
  block.param1 = id;
  block.param3 = capacity;
  block.result = capacity == 0 ? 0 : reinterpret_cast<intptr_t>(buffer.data());
  host::handleGetString(block);
  if (capacity > 0) {
    size_t end = 0;
    while (end < capacity && buffer[end] != 0) {
      ++end;
    }
    if (end == capacity) {
      std::abort(); // no terminator inside the buffer
    }
  }
  return 0;
}
