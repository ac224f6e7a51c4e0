/*
 * Checks the container handle API and its helpers through the plug-in call layer. It covers
 * streams added to an FMBinaryData under four-character type codes, refused reads outside a
 * stream, the file-name stream layout, and SCSU text decoding. Each API test creates its handles
 * with constructor calls and deletes every one before it ends.
 */
#include <gtest/gtest.h>

#include "../fm_test_call.h"
#include "objects/container.h"
#include "objects/error_codes.h"
#include "objects/file_name_stream.h"
#include "objects/handles.h"
#include "objects/scsu.h"

namespace fmhost {
namespace {

// Lists the stream types in index order, each followed by a space, so every expectation ends in a
// trailing space. One FMQuadChar is reused for every GetType call and deleted once at the end.
std::string typesOf(const FMBinaryData *binary) {
  std::string types;
  FMQuadChar *type = fmCall(FM_QuadChar_Constructor1);
  for (int32_t i = 0; i < fmCall(FM_BinaryData_GetCount, binary); ++i) {
    fmCall(FM_BinaryData_GetType, binary, i, type);
    types += impl(type)->toString() + " ";
  }
  fmCall(FM_QuadChar_Delete, type);
  return types;
}

TEST(ContainerApiTest, StreamsKeepTheirOrderAndTypesAndOneStreamPerType) {
  FMBinaryData *binary = fmCall(FM_BinaryData_Constructor1);
  FMQuadChar *file = fmCall(FM_QuadChar_Constructor2, 'F', 'I', 'L', 'E');
  FMQuadChar *jpeg = fmCall(FM_QuadChar_Constructor2, 'J', 'P', 'E', 'G');
  FMQuadChar *name = fmCall(FM_QuadChar_Constructor2, 'F', 'N', 'A', 'M');
  EXPECT_EQ(fmCall(FM_QuadChar_GetMacType, jpeg), 0x4A504547u); // 'J' is the most significant byte

  const uint8_t bytes[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(fmCall(FM_BinaryData_Add, binary, jpeg, 2, bytes), 0);
  EXPECT_EQ(fmCall(FM_BinaryData_Add, binary, file, 5, bytes), 0);
  // A zero-length add with a null pointer succeeds; the next test shows that a null pointer with a
  // nonzero size is refused.
  EXPECT_EQ(fmCall(FM_BinaryData_Add, binary, name, 0, nullptr), 0);
  EXPECT_EQ(fmCall(FM_BinaryData_Add, binary, jpeg, 3, bytes + 2), 0); // replaces, stays first
  EXPECT_EQ(typesOf(binary), "JPEG FILE FNAM ");
  EXPECT_EQ(fmCall(FM_BinaryData_GetSize, binary, 0), 3u);
  // The total after the replacement is 3 + 5 + 0 = 8, because the first two-byte JPEG stream no
  // longer counts.
  EXPECT_EQ(fmCall(FM_BinaryData_GetTotalSize, binary), 8u);

  FMBinaryData *copy = fmCall(FM_BinaryData_Constructor2, binary);
  EXPECT_TRUE(fmCall(FM_BinaryData_Remove, binary, jpeg));
  EXPECT_FALSE(fmCall(FM_BinaryData_Remove, binary, jpeg));
  EXPECT_EQ(typesOf(binary), "FILE FNAM ");
  EXPECT_EQ(typesOf(copy), "JPEG FILE FNAM "); // the copy is independent

  uint8_t read[4] = {0, 0, 0, 0};
  // Index 0 of the copy is the replaced JPEG stream {3, 4, 5}, so offset 1 with amount 2 reads 4
  // and 5.
  EXPECT_EQ(fmCall(FM_BinaryData_GetData, copy, 0, 1, 2, read), 0);
  EXPECT_EQ(read[0], 4);
  EXPECT_EQ(read[1], 5);
  fmCall(FM_BinaryData_RemoveAll, copy);
  EXPECT_EQ(fmCall(FM_BinaryData_GetCount, copy), 0);

  fmCall(FM_BinaryData_Delete, copy);
  for (FMQuadChar *code : {file, jpeg, name}) fmCall(FM_QuadChar_Delete, code);
  fmCall(FM_BinaryData_Delete, binary);
}

TEST(ContainerApiTest, ReadsOutsideAStreamFailWithoutTouchingTheBuffer) {
  FMBinaryData *binary = fmCall(FM_BinaryData_Constructor1);
  FMQuadChar *file = fmCall(FM_QuadChar_Constructor2, 'F', 'I', 'L', 'E');
  const uint8_t bytes[] = {1, 2, 3, 4};
  fmCall(FM_BinaryData_Add, binary, file, 4, bytes);
  struct Case {
    int32_t index;
    uint32_t offset, amount;
  };
  // Each case fails for its own reason. Indexes -1 and 1 lie outside the single stream, and offset
  // 2 plus 3 ends past the 4 bytes. Offset 5 starts past the end even with nothing to read. Offset
  // 0xFFFFFFFF plus 2 wraps to 1 in 32 bits, so only a bounds check that does not overflow refuses
  // it.
  for (const Case &c : {Case{-1, 0, 1}, Case{1, 0, 1}, Case{0, 2, 3}, Case{0, 5, 0},
                        Case{0, 0xFFFFFFFFu, 2}}) {
    uint8_t buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(fmCall(FM_BinaryData_GetData, binary, c.index, c.offset, c.amount, buffer),
              error::kInvalidArgument)
        << c.index << " " << c.offset << " " << c.amount;
    EXPECT_EQ(buffer[0], 9);
  }
  // An index past the last stream reports size 0 rather than an error.
  EXPECT_EQ(fmCall(FM_BinaryData_GetSize, binary, 7), 0u);
  EXPECT_EQ(fmCall(FM_BinaryData_Add, binary, file, 3, nullptr), error::kInvalidArgument);
  fmCall(FM_QuadChar_Delete, file);
  fmCall(FM_BinaryData_Delete, binary);
}

TEST(FileNameStreamTest, NamesRoundTripThroughTheMaskedCompressedLayout) {
  EXPECT_EQ(encodeFileNameStream(u"a"),
            (std::vector<uint8_t>{0, 0, 0, 1, 4, 'f', 'i', 'l', 'e', 0, 1, 'a' ^ kFileNameMask}));
  // Names include characters beyond Latin-1 and lengths past 255. Byte 10 holds only the low byte
  // of the length, so 300 gives 44.
  const std::u16string names[] = {u"report.docx", u"\u00DCber caf\u00E9.pdf", u"\u65E5\u672C.txt",
                                  std::u16string(47, u'x'), std::u16string(300, u'n')};
  for (const std::u16string &name : names) {
    const auto stream = encodeFileNameStream(name);
    EXPECT_EQ(stream[10], name.size() & 0xFF);
    EXPECT_EQ(decodeFileNameStream(stream), name) << name.size();
  }
  EXPECT_EQ(decodeFileNameStream({0, 0, 0, 1, 4, 'f'}), std::nullopt); // cut inside the header
}

TEST(ScsuTest, DecodesWindowsQuotesAndUnicodeMode) {
  // Window 2 starts at U+0400, so 0x9C gives U+041C; window 0 starts at U+0080, so 0xE9 gives
  // U+00E9.
  const std::vector<uint8_t> windowed = {'A', 0x12, 0x9C, 0x10, 0xE9};     // SC2 Cyrillic, SC0 Latin-1
  EXPECT_EQ(scsuDecode(windowed.data(), windowed.size()), u"A\u041C\u00E9");
  const std::vector<uint8_t> unicode = {0x0F, 0x4E, 0x2D, 0xE0, 'z'};      // SCU, back with UC0
  // After SCU the byte pair 0x4E 0x2D is the big-endian unit U+4E2D.
  EXPECT_EQ(scsuDecode(unicode.data(), unicode.size()), u"\u4E2Dz");
  // SQU (0x0E) needs two bytes after it and only one follows, so decoding fails.
  const std::vector<uint8_t> truncated = {0x0E, 0x41};
  EXPECT_EQ(scsuDecode(truncated.data(), truncated.size()), std::nullopt);
  // The string mixes a tab, control characters and a character outside Latin-1, so the round trip
  // covers more than plain ASCII.
  const std::u16string mixed = u"tab\there \u0001 \u0085 \u20AC";
  const auto encoded = scsuEncode(mixed);
  EXPECT_EQ(scsuDecode(encoded.data(), encoded.size()), mixed);
}

} // namespace
} // namespace fmhost
