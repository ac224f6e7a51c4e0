// Workbook cells through the whole path: QuilletDocLoad of a workbook, then
// 10,000 QuilletDocWriteValue calls (half numbers, half texts) and a
// QuilletDocSaveFile, then QuilletDocReadValue of every written cell.
//   workbook_benchmark PLUGIN WORKBOOK OUTPUT
// (bench/WorkbookBenchmark.java writes an empty WORKBOOK when given a path.)
#include "bench_support.h"
#include "driver/plugin_session.h"

#include <chrono>
#include <cstdio>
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

} // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: workbook_benchmark PLUGIN WORKBOOK OUTPUT\n");
    return 2;
  }
  fmhost::PluginSession session(argv[1]);
  if (!bench::started(session)) {
    return 1;
  }
  const std::string workbook = argv[2];
  const std::string output = argv[3];
  auto start = Clock::now();
  if (session.evaluate("QuilletDocLoad(\"" + workbook + "\")").value.asText().toUtf8() != "1") {
    std::fprintf(stderr, "load failed\n");
    return 1;
  }
  const double load = millisSince(start);
  start = Clock::now();
  for (int row = 1; row <= 100; ++row) {
    for (int col = 0; col < 100; ++col) {
      const std::string name = "\"" + column(col) + std::to_string(row) + "\"";
      const std::string value = col % 2 == 0 ? std::to_string(row * 10) + "." + std::to_string(col)
                                             : "\"text " + std::to_string(row) + "/" + std::to_string(col) + "\"";
      session.evaluate("QuilletDocWriteValue(" + name + "; " + value + ")");
    }
  }
  const double write = millisSince(start);
  start = Clock::now();
  const std::string saved = session.evaluate("QuilletDocSaveFile(\"" + output + "\")").value.asText().toUtf8();
  const double save = millisSince(start);
  start = Clock::now();
  for (int row = 1; row <= 100; ++row) {
    for (int col = 0; col < 100; ++col) {
      session.evaluate("QuilletDocReadValue(\"" + column(col) + std::to_string(row) + "\")");
    }
  }
  const double read = millisSince(start);
  std::printf("whole path: load %.1f ms, 10,000 writes %.1f ms (%.1f us each), save %.1f ms (%s), "
              "10,000 reads %.1f ms (%.1f us each)\n",
              load, write, write * 1000 / 10000, save, saved.c_str(), read, read * 1000 / 10000);
  session.evaluate("QuilletDocCancel");
  session.shutdown();
  return 0;
}
