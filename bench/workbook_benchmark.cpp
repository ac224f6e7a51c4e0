// Workbook cells through the whole path: QuilletDocLoad of a workbook, then
// 10,000 QuilletDocWriteValue calls (half numbers, half texts) and a
// QuilletDocSaveFile, then QuilletDocReadValue of every written cell. The
// first round is cold (the first calls of a fresh process and VM), the second
// warm; openpyxl and libxlsxwriter write the same cells in fresh processes of
// their own, cold (their first job) and warm (their second).
//   workbook_benchmark PLUGIN WORKBOOK OUTPUT [PEERS-SCRIPT [XLSXWRITER-PEER]]
// (bench/WorkbookBenchmark.java writes an empty WORKBOOK when given a path;
// PEERS-SCRIPT is bench/workbook_peers.py, XLSXWRITER-PEER build/bench/xlsxwriter_peer.)
#include "bench_support.h"
#include "driver/plugin_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using Clock = std::chrono::steady_clock;

namespace {

std::string column(int index) {
  std::string letters;
  for (int n = index + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return letters;
}

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Round {
  double load = 0;
  double write = 0;
  double save = 0;
  double read = 0;
  std::string saved;
};

bool runRound(fmhost::PluginSession &session, const std::string &workbook, const std::string &output, Round &round) {
  auto start = Clock::now();
  if (session.evaluate("QuilletDocLoad(\"" + workbook + "\")").value.asText().toUtf8() != "1") {
    std::fprintf(stderr, "load failed\n");
    return false;
  }
  round.load = millisSince(start);
  start = Clock::now();
  for (int row = 1; row <= 100; ++row) {
    for (int col = 0; col < 100; ++col) {
      const std::string name = "\"" + column(col) + std::to_string(row) + "\"";
      const std::string value = col % 2 == 0 ? std::to_string(row * 10) + "." + std::to_string(col)
                                             : "\"text " + std::to_string(row) + "/" + std::to_string(col) + "\"";
      session.evaluate("QuilletDocWriteValue(" + name + "; " + value + ")");
    }
  }
  round.write = millisSince(start);
  start = Clock::now();
  round.saved = session.evaluate("QuilletDocSaveFile(\"" + output + "\")").value.asText().toUtf8();
  round.save = millisSince(start);
  start = Clock::now();
  for (int row = 1; row <= 100; ++row) {
    for (int col = 0; col < 100; ++col) {
      session.evaluate("QuilletDocReadValue(\"" + column(col) + std::to_string(row) + "\")");
    }
  }
  round.read = millisSince(start);
  session.evaluate("QuilletDocCancel");
  return true;
}

void print(const char *which, const Round &round) {
  std::printf("whole path, %s: load %.1f ms, 10,000 writes %.1f ms (%.1f us each), save %.1f ms (%s), "
              "writes + save %.1f ms, 10,000 reads %.1f ms (%.1f us each)\n",
              which, round.load, round.write, round.write * 1000 / 10000, round.save, round.saved.c_str(),
              round.write + round.save, round.read, round.read * 1000 / 10000);
}

// The peer's answers to two "write" jobs in a fresh process: cold, then warm (ms); -1 when it did not answer.
void peerTimes(const std::string &command, double &cold, double &warm) {
  cold = warm = -1;
  FILE *peer = popen(("printf 'write\\nwrite\\n' | " + command).c_str(), "r");
  if (peer == nullptr) {
    return;
  }
  char line[64];
  if (std::fgets(line, sizeof line, peer) != nullptr) {
    cold = std::atof(line);
  }
  if (std::fgets(line, sizeof line, peer) != nullptr) {
    warm = std::atof(line);
  }
  pclose(peer);
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: workbook_benchmark PLUGIN WORKBOOK OUTPUT [PEERS-SCRIPT [XLSXWRITER-PEER]]\n");
    return 2;
  }
  fmhost::PluginSession session(argv[1]);
  if (!bench::started(session)) {
    return 1;
  }
  Round cold;
  Round warm;
  if (!runRound(session, argv[2], argv[3], cold) || !runRound(session, argv[2], argv[3], warm)) {
    return 1;
  }
  print("cold (first calls of the process)", cold);
  print("warm (second round)", warm);
  session.shutdown();
  if (argc > 4) {
    double peerCold = -1;
    double peerWarm = -1;
    peerTimes(std::string("/usr/bin/python3 ") + argv[4] + " 2>/dev/null", peerCold, peerWarm);
    std::printf("openpyxl, 10,000 cells and save: cold %.1f ms, warm %.1f ms; ours/openpyxl cold %.2f, warm %.2f\n",
                peerCold, peerWarm, (cold.write + cold.save) / peerCold, (warm.write + warm.save) / peerWarm);
  }
  if (argc > 5) {
    double peerCold = -1;
    double peerWarm = -1;
    peerTimes(std::string(argv[5]) + " " + argv[3] + ".peer.xlsx", peerCold, peerWarm);
    std::printf("libxlsxwriter, 10,000 cells and save: cold %.1f ms, warm %.1f ms; ours/libxlsxwriter cold %.2f, "
                "warm %.2f\n",
                peerCold, peerWarm, (cold.write + cold.save) / peerCold, (warm.write + warm.save) / peerWarm);
  }
  return 0;
}
