/*
 * Renders the catalogue as a Markdown page: the title, a note on how the page is generated, the
 * introduction, and one list line per section linking to the section and each of its functions.
 * Then comes each section with its functions, errors and examples. exampleCommand turns an example
 * into a shell command, wrapped here and on one line in the console text.
 */
#include "reference_page.h"

#include <cctype>

namespace reference {

namespace {

std::string shellQuoted(const std::string &text) {
  std::string out = "'";
  // Each quote closes the string, adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The anchor a Markdown renderer gives a heading: lower case, spaces as
// hyphens, punctuation dropped.
std::string anchor(const std::string &heading) {
  std::string out;
  for (unsigned char c : heading) {
    // Bytes of 0x80 and up are kept so UTF-8 letters stay in the anchor. "Date & Time" gives
    // "date--time", because the ampersand is dropped between two hyphens.
    if (std::isalnum(c) || c == '-' || c == '_' || c >= 0x80) {
      out += static_cast<char>(std::tolower(c));
    } else if (c == ' ') {
      out += '-';
    }
  }
  return out;
}

void appendFunction(std::string &page, const FunctionEntry &entry, bool plugin) {
  page += "### " + entry.name + "\n\n";
  page += "`" + entry.prototype + "`  \n";
  const std::string count = argumentCountText(entry);
  page += "Arguments: " + count + "\n\n";
  page += entry.summary + "\n\n";
  page += "**Returns** " + entry.returns + "\n\n";
  if (!entry.errors.empty()) {
    // The wording depends on the section kind, since plug-in functions and the others report
    // errors differently.
    page += plugin ? "**Errors** (the function returns `ERROR`, and `QuilletLastError` gives the text):\n\n"
                   : "**Errors** (the calculation fails with the code and the text):\n\n";
    for (const std::string &error : entry.errors) page += "- " + error + "\n";
    page += "\n";
  }
  for (const Example &example : entry.examples) {
    page += "**Example**" + (example.title.empty() ? std::string() : ": " + example.title) + "\n\n";
    page += "```\n$ " + exampleCommand(example, true) + "\n";
    for (const std::string &line : example.answer) page += line + "\n";
    page += "```\n\n";
  }
}

} // namespace

std::string exampleCommand(const Example &example, bool wrapLongLines) {
  constexpr size_t kLongLine = 100;
  std::string command = "scripts/quillet";
  for (const std::string &option : example.consoleOptions) command += " " + option;
  size_t lineStart = 0;
  for (const std::string &calculation : example.calculations) {
    const std::string quoted = shellQuoted(calculation);
    // Length is measured from the start of the current output line. With 90 characters so far and
    // a 12-character quoted calculation, 90 + 12 + 1 = 103 exceeds 100, so the calculation goes on
    // a new line.
    if (wrapLongLines && command.size() - lineStart + quoted.size() + 1 > kLongLine) {
      command += " \\\n   ";
      // The new line starts just after the newline, so its three-space indent counts toward its
      // length.
      lineStart = command.size() - 3;
    }
    command += " " + quoted;
  }
  return command;
}

std::string referencePage(const Catalogue &catalogue) {
  std::string page = "# " + catalogue.title + "\n\n";
  page += "<!-- Written by tools/function-reference from docs/reference/functions.txt: edit that file, "
          "and the build writes this page again. -->\n\n";
  page += catalogue.introduction + "\n\n";
  for (const Section &section : catalogue.sections) {
    page += "- [" + section.title + "](#" + anchor(section.title) + "):";
    const char *separator = " ";
    for (const FunctionEntry &entry : section.functions) {
      page += separator + std::string("[") + entry.name + "](#" + anchor(entry.name) + ")";
      separator = ", ";
    }
    page += "\n";
  }
  page += "\n";
  for (const Section &section : catalogue.sections) {
    page += "## " + section.title + "\n\n";
    if (!section.text.empty()) page += section.text + "\n\n";
    for (const FunctionEntry &entry : section.functions) appendFunction(page, entry, section.plugin);
  }
  while (page.ends_with("\n\n")) page.pop_back();
  // Every block adds a blank line after itself, so the trailing run was cut back to one final
  // newline.
  return page;
}

} // namespace reference
