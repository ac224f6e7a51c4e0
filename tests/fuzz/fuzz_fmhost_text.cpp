// The stand-in's readers of outside bytes and text: container file-name
// streams (SCSU), numbers, dates, times and timestamps in text, and each
// value printed back.
#include "objects/data_value.h"
#include "objects/date_text.h"
#include "objects/file_name_stream.h"
#include "objects/number_text.h"
#include "objects/scsu.h"
#include "objects/utf.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

using namespace fmhost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider input(data, size);
  const int which = input.ConsumeIntegralInRange<int>(0, 2);
  const std::vector<uint8_t> bytes = input.ConsumeRemainingBytes<uint8_t>();
  if (which == 0) {
    (void)decodeFileNameStream(bytes);
    (void)scsuDecode(bytes.data(), bytes.size());
    return 0;
  }
  const std::u16string text =
      which == 1 ? utf8ToUtf16(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()))
                 : std::u16string(reinterpret_cast<const char16_t *>(bytes.data()), bytes.size() / 2);
  // What the encoder writes, the decoder reads back.
  if (scsuDecode(scsuEncode(text).data(), scsuEncode(text).size()) != text) {
    std::abort();
  }
  if (const auto number = parseLenientNumber(text)) {
    (void)formatNumber(*number);
  }
  for (const int32_t type : {kDTNumber, kDTBoolean, kDTDate, kDTTime, kDTTimeStamp}) {
    Data value;
    if (value.setFromText(Text(text), type) == 0) {
      (void)value.asText().toUtf8();
      (void)value.asDate();
      (void)value.asTimestamp();
      (void)value.numberValue();
    }
  }
  return 0;
}
