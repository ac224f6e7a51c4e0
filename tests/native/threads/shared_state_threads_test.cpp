// The host's process-wide state used from several threads at once, as plug-in
// code on background threads does while FileMaker's thread calls functions.
// Built once more with ThreadSanitizer, which reports any unguarded access.
#include "../host/test_support.h"
#include "jni_support.h"
#include "log.h"

#include "objects/live_objects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace testing_support;

namespace {

// Four threads write 200 lines each. Every line carries its thread number and ends in 100 copies
// of that thread's letter: 'a' for thread 0 through 'd' for thread 3. A line torn or mixed with
// another writer's text then shows up as a wrong tail.
TEST(SharedState, LogLinesFromManyThreadsArriveWholeAndNoneIsLost) {
  IsolatedEnvironment env;
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([t] {
      for (int i = 0; i < 200; ++i) {
        host::log("thread %d line %d %s\n", t, i, std::string(100, 'a' + t).c_str());
      }
    });
  }
  for (std::thread &writer : writers) {
    // All writers are joined before the log is read, so every line has been handed to the log by
    // then.
    writer.join();
  }
  std::vector<std::string> lines = messages(readFile(env.profileLogFolder() + "miscellaneous.log"));
  // The log must hold exactly 4 × 200 = 800 messages; fewer would mean lines were lost.
  ASSERT_EQ(lines.size(), 800u);
  for (const std::string &line : lines) {
    ASSERT_TRUE(line.starts_with("thread ")) << line;
    const char letter = static_cast<char>('a' + (line[7] - '0'));
    EXPECT_TRUE(line.ends_with(" " + std::string(100, letter))) << line;
  }
}

// Four maker threads each run 3000 rounds, listing a text, data, binary and style object in their
// own lists. A fifth thread keeps listing and clearing on its own at the same time. A clear on one
// thread therefore runs while other threads are still creating and using their values.
TEST(SharedState, EachThreadsObjectsLiveUntilThatThreadClearsAndAreDeletedOnce) {
  IsolatedEnvironment env;
  // The count before the threads start, so at the end only the objects made here must be gone.
  const size_t baseline = fmhost::totalLiveCount();
  std::atomic<bool> done{false};
  std::vector<std::thread> makers;
  for (int t = 0; t < 4; ++t) {
    makers.emplace_back([] {
      services::NativeObjectLists &lists = services::nativeObjects();
      for (int i = 0; i < 3000; ++i) {
        fm::Calls calls;
        FMText *text = services::listed(lists.texts, calls.textConstructor1());
        // u"made elsewhere" is 14 UTF-16 units, the size checked after each round while the other
        // thread clears.
        calls.textAssignUnicode(text, reinterpret_cast<const FMUniChar *>(u"made elsewhere"));
        services::listed(lists.data, calls.dataConstructor1());
        services::listed(lists.binaries, calls.binaryConstructor1());
        services::listed(lists.styles, calls.styleConstructor1());
        // FileMaker's thread clears meanwhile: this thread's values stay usable.
        EXPECT_EQ(calls.textGetSize(text), 14u);
      }
      services::clearNativeObjects(); // the thread's work is done
    });
  }
  // Plays FileMaker's thread: it lists one text and clears, again and again, until every maker has
  // finished.
  std::thread filemaker([&] {
    while (!done.load()) {
      fm::Calls calls;
      services::listed(services::nativeObjects().texts, calls.textConstructor1());
      services::clearNativeObjects();
    }
  });
  for (std::thread &maker : makers) {
    maker.join();
  }
  // Set only after every maker has joined, so the clearing thread runs through all of the makers'
  // work.
  done = true;
  filemaker.join();
  // All three counts must hold together: nothing is left listed, the live count is back at its
  // baseline, and no delete was refused as a repeat.
  EXPECT_EQ(services::listedObjectCount(), 0u);
  EXPECT_EQ(fmhost::totalLiveCount(), baseline) << "every object deleted";
  EXPECT_EQ(fmhost::refusedDeleteCount(), 0u) << "none deleted twice";
}

// The makers end without clearing while another thread clears in a loop; those clears must not
// free a running maker's values. The final clear on the main thread, after every maker has ended,
// must delete what they left.
TEST(SharedState, ValuesOfAThreadThatEndsWithoutClearingAreDeletedByTheNextClear) {
  IsolatedEnvironment env;
  const size_t baseline = fmhost::totalLiveCount();
  std::atomic<bool> done{false};
  std::thread filemaker([&] {
    while (!done.load()) {
      services::clearNativeObjects(); // never frees a running thread's values
    }
  });
  std::vector<std::thread> makers;
  for (int t = 0; t < 4; ++t) {
    makers.emplace_back([] {
      services::NativeObjectLists &lists = services::nativeObjects();
      for (int i = 0; i < 500; ++i) {
        fm::Calls calls;
        FMText *text = services::listed(lists.texts, calls.textConstructor1());
        calls.textAssignUnicode(text, reinterpret_cast<const FMUniChar *>(u"left behind"));
        // One data value per round goes through storeThreadResult into the sqlResults list, next
        // to the listed text.
        services::storeThreadResult(lists.sqlResults, calls.dataConstructor1());
        // u"left behind" is 11 UTF-16 units; the text must stay intact while the clearing loop
        // runs.
        EXPECT_EQ(calls.textGetSize(text), 11u);
      }
      // Ends without clearing, as plug-in code on its own thread does.
    });
  }
  for (std::thread &maker : makers) {
    maker.join();
  }
  done = true;
  filemaker.join();
  // This clear runs after every maker has ended, so the values those threads left are the ones it
  // must delete.
  services::clearNativeObjects();
  EXPECT_EQ(services::listedObjectCount(), 0u);
  EXPECT_EQ(fmhost::totalLiveCount(), baseline) << "every value of the ended threads deleted";
  EXPECT_EQ(fmhost::refusedDeleteCount(), 0u) << "none deleted twice";
}

} // namespace
