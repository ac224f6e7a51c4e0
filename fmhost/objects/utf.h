// UTF-8 <-> UTF-16 conversion for texts crossing between the console, the
// evaluator and FileMaker's UTF-16 objects. Ill-formed input becomes U+FFFD
// instead of being dropped, so lengths stay predictable.
#pragma once

#include <string>
#include <string_view>

namespace fmhost {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

} // namespace fmhost
