/*
 * Sends the get-string message straight to FMExternCallProc and checks the text written into the
 * caller's UTF-16 buffer, which the host fills from the plug-in file's manifest. Each request
 * carries the string id in param1, the buffer capacity in units in param3, the loaded module as
 * instance id, and the buffer as result. The tests cover answers by id, a single read of the
 * metadata per process, cutting to the buffer size, and a file with no manifest.
 */
#include "host_state.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testing_support;

extern "C" void FMExternCallProc(FMCallBlock *block);

namespace {

class GetString : public ::testing::Test {
protected:
  void SetUp() override {
    // The plug-in file is a zip whose only entry is the manifest.
    std::string zip = makeZip({{"META-INF/MANIFEST.MF", readFile(QUILLET_MANIFEST_PATH)}});
    module = loadPluginFile(env.root() + "/Quillet.fmx", zip);
  }

  // Sends get-string into a buffer prefilled with 'x'; returns the buffer.
  std::u16string ask(uint8_t id, size_t capacity = 256) {
    std::u16string buffer(capacity, u'x');
    FMCallBlock block{};
    block.message = kFMXT_GetString;
    block.param1 = id;
    block.param3 = capacity;
    block.instanceID = reinterpret_cast<intptr_t>(module);
    block.result = reinterpret_cast<intptr_t>(buffer.data());
    FMExternCallProc(&block);
    return buffer;
  }

  std::u16string answer(uint8_t id, size_t capacity = 256) {
    std::u16string buffer = ask(id, capacity);
    // Only the text before the first NUL is the answer; the rest is the 'x' fill.
    return buffer.substr(0, buffer.find(u'\0'));
  }

  IsolatedEnvironment env;
  void *module = nullptr;
};

TEST_F(GetString, AnswersFromTheManifest) {
  EXPECT_EQ(answer(128), u"Ternwick Quillet");
  EXPECT_EQ(answer(129), u"Manipulate and compare text, read and write documents (1.31)");
  EXPECT_EQ(answer(131), u"QLLT1YnYnYn");
  // Id 132 has no answer, so all 8 units stay 'x' and no terminator is written.
  EXPECT_EQ(ask(132, 8), std::u16string(8, u'x')) << "other ids leave the buffer untouched";
}

TEST_F(GetString, ReadsTheManifestOncePerProcess) {
  EXPECT_EQ(answer(128), u"Ternwick Quillet");
  // Even another plug-in file later does not make the host read again.
  module = loadPluginFile(env.root() + "/Other.fmx", makeZip({{"META-INF/MANIFEST.MF", "plugin-name: Other\n"}}));
  // The second file's manifest names another plug-in, yet the answers still come from the first
  // read.
  EXPECT_EQ(answer(131), u"QLLT1YnYnYn");
  EXPECT_EQ(answer(128), u"Ternwick Quillet");
  std::vector<std::string> log = messages(readFile(env.profileLogFolder() + "miscellaneous.log"));
  // Once per process: ctest runs each test in a process of its own.
  ASSERT_EQ(std::count_if(log.begin(), log.end(), [](const std::string &line) { return line.starts_with("Finished reading metadata"); }), 1);
  EXPECT_EQ(log.back(), "Finished reading metadata; (Ternwick Quillet) (QLLT1YnYnYn) "
                        "(Manipulate and compare text, read and write documents) (1.31)");
}

TEST_F(GetString, LongAnswerIsCutWithTheTerminatorInsideTheBuffer) {
  std::u16string buffer = ask(129, 10);
  // With capacity 10, the buffer holds 9 units of text and the NUL as the tenth unit.
  EXPECT_EQ(buffer, std::u16string(u"Manipulat") + u'\0');
}

TEST(GetStringDescription, IsCutToItsBufferWithoutSplittingACharacter) {
  IsolatedEnvironment env;
  // Both values at the parser's limit: the description outgrows its 403 bytes.
  std::string version = "v";
  for (int i = 0; i < 125; ++i) {
    version += "\xC3\xA9";
  }
  std::string manifest = "plugin-help: " + std::string(251, 'h') + "\nplugin-version: " + version + "\n";
  void *module = loadPluginFile(env.root() + "/Long.fmx", makeZip({{"META-INF/MANIFEST.MF", manifest}}));
  std::u16string buffer(1024, u'x');
  FMCallBlock block{};
  block.message = kFMXT_GetString;
  // Id 129 is the description: the help text, a space, then the version in parentheses, as the
  // manifest test shows.
  block.param1 = 129;
  block.param3 = 1024;
  block.instanceID = reinterpret_cast<intptr_t>(module);
  block.result = reinterpret_cast<intptr_t>(buffer.data());
  FMExternCallProc(&block);
  // 251 + 2 + 1 bytes, then 74 two-byte characters: the 75th would end past byte 403.
  EXPECT_EQ(buffer.substr(0, buffer.find(u'\0')), std::u16string(251, u'h') + u" (v" + std::u16string(74, u'\u00E9'));
}

TEST(GetStringWithoutManifest, AnswersEmptyTextsAndNeverFails) {
  IsolatedEnvironment env;
  // An empty file holds no manifest at all.
  void *module = loadPluginFile(env.root() + "/Bare.fmx", "");
  std::u16string buffer(16, u'x');
  FMCallBlock block{};
  block.message = kFMXT_GetString;
  block.param1 = 128;
  block.param3 = 16;
  block.instanceID = reinterpret_cast<intptr_t>(module);
  block.result = reinterpret_cast<intptr_t>(buffer.data());
  FMExternCallProc(&block);
  // Even then the call writes a terminator at the start, so the caller reads empty text.
  EXPECT_EQ(buffer[0], u'\0');
  EXPECT_FALSE(host::state().metadata.name) << "the absent name replaces Unknown";
}

} // namespace
