#include "console_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace fmhost {

namespace {

std::string quoted(const std::string &arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string contentOf(const std::string &path) {
  std::stringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

} // namespace

ConsoleRun runConsole(const std::string &plugin, const std::vector<std::string> &args,
                      const std::string &input) {
  const std::string base = ::testing::TempDir() + "console_run_" + std::to_string(::getpid());
  std::ofstream(base + ".in", std::ios::binary) << input;
  std::string command = quoted(QUILLET_CONSOLE_PATH) + " --plugin " + quoted(plugin);
  for (const std::string &arg : args) command += " " + quoted(arg);
  command += " <" + quoted(base + ".in") + " >" + quoted(base + ".out") + " 2>" + quoted(base + ".err");
  ConsoleRun run;
  const int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = contentOf(base + ".out");
  run.err = contentOf(base + ".err");
  return run;
}

} // namespace fmhost
