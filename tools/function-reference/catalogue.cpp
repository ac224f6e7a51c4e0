/*
 * Reads the line-based catalogue text into a Catalogue of sections, functions and examples,
 * stopping at the first error. Parser sends each line through handle, which routes it to field,
 * continueValue or exampleLine. The function being described waits in function_ until
 * finishFunction checks it and moves it into the current section; that happens when the next
 * function or section starts and once at the end. continuation_ remembers which string an indented
 * line extends, and names_ keeps function names unique across all sections.
 */
#include "catalogue.h"

#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

namespace reference {

namespace {

// Lines are "key: value"; an indented line continues the value before it;
// "> calculation" and "= answer line" belong to the example above them.
class Parser {
public:
  explicit Parser(const std::string &text) : input_(text) {}

  // Loops until the first failure. The last pending function is flushed after the loop, and a text
  // with no section line at all is an error.
  ParseResult run() {
    std::string line;
    while (error_.empty() && std::getline(input_, line)) {
      ++lineNumber_;
      // Drops a trailing carriage return so files with CRLF endings parse like LF ones.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      handle(line);
    }
    if (error_.empty()) finishFunction();
    if (error_.empty() && result_.catalogue.sections.empty()) fail("the catalogue has no section");
    return {std::move(result_.catalogue), std::move(error_)};
  }

private:
  void handle(const std::string &line) {
    // Blank and comment lines end continuation, so an indented line after them fails instead of
    // extending an earlier value.
    if (line.empty() || line.starts_with("#")) {
      continuation_ = nullptr;
      return;
    }
    // A bare "=" is accepted as an empty answer line.
    if (line.starts_with("> ") || line.starts_with("= ") || line == "=") return exampleLine(line);
    if (line.starts_with(" ") || line.starts_with("\t")) return continueValue(line);
    if (line.starts_with("function ")) return field("function", line.substr(9));
    const auto colon = line.find(": ");
    // Without ": " the whole line is the key and the value is empty, so "example" and "example:"
    // both open an untitled example.
    std::string key = colon == std::string::npos ? line : line.substr(0, colon);
    if (colon == std::string::npos && key.ends_with(":")) key.pop_back(); // "example:" with no title
    const std::string value = colon == std::string::npos ? "" : line.substr(colon + 2);
    field(key, value);
  }

  void field(const std::string &key, const std::string &value) {
    // Every key clears continuation first, so the pointer is never carried across the push_back
    // calls below, which can move vector elements.
    continuation_ = nullptr;
    Catalogue &catalogue = result_.catalogue;
    if (key == "title") return keep(catalogue.title, value);
    if (key == "introduction") return keep(catalogue.introduction, value);
    if (key == "plugin section" || key == "console section") {
      // The pending function is checked and stored before the new section is pushed, so it lands
      // in the section it was written under.
      finishFunction();
      catalogue.sections.push_back(Section{value, key == "plugin section", "", {}});
      return;
    }
    if (catalogue.sections.empty()) return fail("'" + key + "' before the first section");
    Section &section = catalogue.sections.back();
    if (key == "text") return keep(section.text, value);
    if (key == "function") {
      finishFunction();
      function_ = FunctionEntry{};
      function_->name = value;
      function_->line = lineNumber_;
      return;
    }
    if (!function_) return fail("'" + key + "' outside a function");
    if (key == "prototype") return keep(function_->prototype, value);
    if (key == "arguments") return arguments(value);
    if (key == "summary") return keep(function_->summary, value);
    if (key == "returns") return keep(function_->returns, value);
    if (key == "error") {
      function_->errors.push_back(value);
      // Set after push_back, so it points at the element just added.
      continuation_ = &function_->errors.back();
      return;
    }
    if (key == "example" || key.starts_with("example ")) return example(key, value);
    fail("unknown key '" + key + "'");
  }

  void keep(std::string &target, const std::string &value) {
    target = value;
    continuation_ = &target;
  }

  void continueValue(const std::string &line) {
    if (!continuation_) return fail("an indented line continues nothing");
    // The indentation is dropped and the text is joined with one space: "Adds" then "  two
    // numbers" gives "Adds two numbers". An empty value takes the text with no leading space.
    const auto start = line.find_first_not_of(" \t");
    *continuation_ += (continuation_->empty() ? "" : " ") + line.substr(start);
  }

  // "arguments: 2..4", "1..*"
  void arguments(const std::string &value) {
    // "2..4" gives 2 and 4, and "1..*" gives 1 and -1. Both stoi's exceptions and the used-length
    // checks land in the catch, so "2..4x" and "x..3" get the same message.
    const auto dots = value.find("..");
    try {
      if (dots == std::string::npos) throw std::invalid_argument("no ..");
      size_t used = 0;
      function_->minArgs = std::stoi(value.substr(0, dots), &used);
      if (used != dots) throw std::invalid_argument("junk");
      const std::string max = value.substr(dots + 2);
      function_->maxArgs = max == "*" ? -1 : std::stoi(max, &used);
      if (max != "*" && used != max.size()) throw std::invalid_argument("junk");
    } catch (const std::exception &) {
      fail("arguments are written MIN..MAX or MIN..*, not '" + value + "'");
    }
  }

  // "example" or "example --html: title"
  void example(const std::string &key, const std::string &title) {
    Example added;
    added.title = title;
    // The key's words after "example" become console options: "example --html" gives {"--html"}.
    std::istringstream options(key.substr(std::string("example").size()));
    for (std::string option; options >> option;) added.consoleOptions.push_back(option);
    function_->examples.push_back(std::move(added));
    continuation_ = &function_->examples.back().title;
  }

  void exampleLine(const std::string &line) {
    continuation_ = nullptr;
    if (!function_ || function_->examples.empty()) return fail("an example line before 'example:'");
    Example &example = function_->examples.back();
    if (line.starts_with("> ")) {
      // An example holds its calculations first and its answer lines after them, so a further
      // calculation needs a new example key.
      if (!example.answer.empty()) return fail("a calculation after the answer; start another example");
      example.calculations.push_back(line.substr(2));
    } else {
      example.answer.push_back(line.size() > 2 ? line.substr(2) : "");
    }
  }

  void finishFunction() {
    if (!function_) return;
    // The entry is taken out of function_ first, so no pending function remains after any failure.
    FunctionEntry entry = std::move(*function_);
    function_.reset();
    const std::string where = "function " + entry.name + " (line " + std::to_string(entry.line) + ")";
    // insert returns false for a name already seen in any section.
    if (!names_.insert(entry.name).second) return fail(where + " is described twice");
    if (!entry.prototype.starts_with(entry.name)) return fail(where + ": its prototype does not start with its name");
    if (entry.summary.empty() || entry.returns.empty()) return fail(where + " needs a summary and what it returns");
    if (entry.maxArgs != -1 && entry.maxArgs < entry.minArgs) return fail(where + ": more arguments at least than at most");
    if (entry.examples.empty()) return fail(where + " has no example");
    for (const Example &example : entry.examples) {
      if (example.calculations.empty() || example.answer.empty())
        return fail(where + ": every example needs a calculation and its answer");
    }
    result_.catalogue.sections.back().functions.push_back(std::move(entry));
  }

  // Only the first message is kept. It carries the current line, while finishFunction's messages
  // also name the function's own starting line.
  void fail(const std::string &message) {
    if (error_.empty()) error_ = "line " + std::to_string(lineNumber_) + ": " + message;
  }

  std::istringstream input_;
  int lineNumber_ = 0;
  ParseResult result_;
  std::string error_;
  std::optional<FunctionEntry> function_;
  std::string *continuation_ = nullptr;
  std::set<std::string> names_;
};

} // namespace

ParseResult parseCatalogue(const std::string &text) { return Parser(text).run(); }

std::string argumentCountText(const FunctionEntry &entry) {
  if (entry.maxArgs == -1) return std::to_string(entry.minArgs) + " or more";
  if (entry.maxArgs == entry.minArgs) return std::to_string(entry.minArgs);
  return std::to_string(entry.minArgs) + " to " + std::to_string(entry.maxArgs);
}

} // namespace reference
