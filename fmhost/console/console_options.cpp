/*
 * Turns the console's argument list into a ConsoleOptions, one argument at a time, stopping at the
 * first that makes no sense with a message in `error`. Options taking a value consume the next
 * argument; anything not starting with "--" is a calculation, and "--" makes every later argument
 * one. After the loop, whole-line rules are checked: help skips them, a plug-in is required, and
 * an HTML page cannot go with sessions.
 */
#include "console/console_options.h"

#include <cstdlib>

namespace fmhost {

namespace {
// The upper bound of --sessions, quoted in its error message.
constexpr long kMaxSessions = 64;
} // namespace

const char *const kConsoleUsage =
    "usage: quillet-console --plugin FILE [options] [EXPR...] [-f FILE]... [--whole FILE]...\n"
    "       quillet-console --plugin FILE --info [NAME]\n"
    "       quillet-console --help\n"
    "Evaluates each calculation through the plug-in and prints its result. Without\n"
    "one it reads them from standard input: at a terminal a prompt with line editing,\n"
    "history and Tab completion of function names, ended with Ctrl-D.\n"
    "  -f FILE         one calculation a line from FILE (- is standard input)\n"
    "  --whole FILE    the whole of FILE as one calculation (- is standard input)\n"
    "  --info [NAME]   every registered function with its argument counts, or one\n"
    "  --last-error    show the plug-in's last error next to a result of ERROR\n"
    "                  (that is one more call: a later QuilletLastError reports it)\n"
    "  --html          results as HTML\n"
    "  --html-page FILE  also write every calculation and its result to FILE as a\n"
    "                  complete HTML page, with a legend of the comparison colours\n"
    "  --out DIR       write container results into DIR\n"
    "  --db FILE       the SQLite file ExecuteSQL runs against\n"
    "  --get Name=Value  the answer of Get(Name)\n"
    "  --app-type N    the application type the plug-in is told at start\n"
    "  --verbose       the plug-in's own output on standard error\n"
    "  --sessions N    run the calculations in N server sessions at once (1 to\n"
    "                  64), each on a thread of its own with session id 1..N, as\n"
    "                  FileMaker Server runs scripts; results print session by\n"
    "                  session, each line headed \"session K: \"\n"
    "  --preferences   press the plug-in's preferences button after start-up (its\n"
    "                  dialog needs a display) before any calculation\n"
    "Results go to standard output, failures and notes to standard error; the exit\n"
    "status is 1 when a calculation failed.\n";

std::optional<ConsoleOptions> parseConsoleOptions(const std::vector<std::string> &args,
                                                  std::string &error) {
  ConsoleOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    // Takes the argument after the option and moves `i` past it, so the loop does not read it
    // again; at the end of the list it sets the error naming the option instead.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      return args[++i];
    };
    if (arg == "--plugin") {
      auto v = value();
      if (!v) return std::nullopt;
      // A repeated option keeps its last value; -f and --whole instead add to a list, in order.
      options.pluginPath = *v;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--last-error") {
      options.showLastError = true;
    } else if (arg == "-f" || arg == "--whole") {
      auto v = value();
      if (!v) return std::nullopt;
      options.inputFiles.push_back(InputFile{*v, arg == "--whole"});
    } else if (arg == "--html") {
      options.html = true;
    } else if (arg == "--info") {
      options.info = true;
      // The name is optional: the next argument is taken only when it does not start with "-", so
      // "--info -f x" keeps -f as an option.
      if (i + 1 < args.size() && !args[i + 1].starts_with("-")) options.infoName = args[++i];
    } else if (arg == "--preferences") {
      options.preferences = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--app-type") {
      auto v = value();
      if (!v) return std::nullopt;
      char *end = nullptr;
      const long type = std::strtol(v->c_str(), &end, 10);
      // The end pointer rejects trailing text, as in "12x", and the range check rejects "-1" and
      // "256".
      if (v->empty() || *end != '\0' || type < 0 || type > 255) {
        error = "--app-type takes a number from 0 to 255";
        return std::nullopt;
      }
      options.applicationType = static_cast<int>(type);
    } else if (arg == "--sessions") {
      auto v = value();
      if (!v) return std::nullopt;
      char *end = nullptr;
      const long count = std::strtol(v->c_str(), &end, 10);
      if (v->empty() || *end != '\0' || count < 1 || count > kMaxSessions) {
        error = "--sessions takes a number from 1 to " + std::to_string(kMaxSessions);
        return std::nullopt;
      }
      options.sessions = static_cast<int>(count);
    } else if (arg == "--html-page") {
      auto v = value();
      if (!v) return std::nullopt;
      options.htmlPage = *v;
    } else if (arg == "--out") {
      auto v = value();
      if (!v) return std::nullopt;
      options.outDirectory = *v;
    } else if (arg == "--db") {
      auto v = value();
      if (!v) return std::nullopt;
      options.databasePath = *v;
    } else if (arg == "--get") {
      auto v = value();
      if (!v) return std::nullopt;
      const auto equals = v->find('=');
      // Splits at the first "=", so "A=b=c" sets A to "b=c" and "A=" gives an empty value; "=x"
      // has no name.
      if (equals == std::string::npos || equals == 0) {
        error = "--get takes Name=Value";
        return std::nullopt;
      }
      options.getValues.emplace_back(v->substr(0, equals), v->substr(equals + 1));
    } else if (arg == "--") {
      // Everything after "--" is a calculation, even text that looks like an option.
      options.expressions.insert(options.expressions.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    } else if (arg.size() > 2 && arg.starts_with("--")) {
      error = "unknown option " + arg;
      return std::nullopt;
    } else {
      options.expressions.push_back(arg);
    }
  }
  // Help is answered before the other checks, so "--help" works without --plugin.
  if (options.help) return options;
  if (options.pluginPath.empty()) {
    error = "--plugin is required";
    return std::nullopt;
  }
  if (options.sessions > 0 && options.htmlPage) {
    error = "--html-page cannot be used with --sessions";
    return std::nullopt;
  }
  return options;
}

} // namespace fmhost
