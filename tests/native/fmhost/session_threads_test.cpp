// Many server sessions calling the plug-in at once, for the ThreadSanitizer
// build: every call reaches the stand-in's shared state (functions, live
// objects, call faults, script calls, the current environment) from several
// threads, and each session still sees only its own ids.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "app/host_state.h"
#include "driver/plugin_session.h"
#include "objects/live_objects.h"

namespace fmhost {
namespace {

TEST(SessionThreads, ManySessionsCallAtOnceAndKeepTheirOwnIds) {
  HostState::instance().reset();
  setenv("FMHOST_FAKE_SESSION_MESSAGES", "1", 1);
  SessionOptions options;
  options.unloadOnClose = true;
  PluginSession session(FAKE_PLUGIN_PATH, options);
  unsetenv("FMHOST_FAKE_SESSION_MESSAGES");
  ASSERT_TRUE(session.loaded()) << session.error();
  ASSERT_EQ(session.init(7), kCurrentExtnVersion);

  constexpr uintptr_t kSessions = 8;
  constexpr int kRounds = 50;
  std::vector<SessionScript> scripts;
  for (uintptr_t id = 1; id <= kSessions; ++id) {
    SessionScript script{{id, 1000 + id}, {}};
    for (int round = 0; round < kRounds; ++round) {
      script.calculations.push_back("FakeEcho(\"" + std::to_string(id) + "-\"; " + std::to_string(round) + ")");
      script.calculations.push_back(R"(FakeEvaluate("FakeWhere"))");
      script.calculations.push_back(R"(FakeScript("Invoices"; "Run"; 1))");
    }
    scripts.push_back(std::move(script));
  }
  std::thread idler([&] {
    for (int i = 0; i < 100; ++i) session.idle(1, 1 + static_cast<uintptr_t>(i) % kSessions);
  });
  const auto results = session.runSessions(scripts);
  idler.join();

  for (uintptr_t id = 1; id <= kSessions; ++id) {
    const auto &mine = results[id - 1];
    ASSERT_EQ(mine.size(), static_cast<size_t>(3 * kRounds));
    for (int round = 0; round < kRounds; ++round) {
      EXPECT_EQ(mine[3 * round].value.asText().toUtf8(), std::to_string(id) + "-" + std::to_string(round));
      EXPECT_EQ(mine[3 * round + 1].value.asText().toUtf8(),
                "session " + std::to_string(id) + " file " + std::to_string(1000 + id));
      EXPECT_EQ(mine[3 * round + 2].error, 0);
    }
  }
  EXPECT_EQ(session.scriptCalls().size(), kSessions * kRounds);
  EXPECT_EQ(session.currentEnvironmentRequests(), static_cast<int>(kSessions * kRounds));
  session.shutdown();
  EXPECT_EQ(totalLiveCount(), 0u) << "every value the sessions made was freed";
}

} // namespace
} // namespace fmhost
