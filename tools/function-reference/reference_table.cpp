/*
 * Generates C++ source defining a static table with one entry per catalogue function, in section
 * order. Each entry holds the name, prototype, argument bounds and a plain-text description built
 * by consoleText. literal escapes each string into C++ literal text. infoListing instead lists
 * only plug-in functions, one "prototype min..max" line each, sorted by name.
 */
#include "reference_table.h"

#include <algorithm>
#include <cstdio>

#include "reference_page.h"

namespace reference {

namespace {

// A C++ string literal of any UTF-8 text. Octal escapes stop after three
// digits, so a following digit can never join one as it would a hex escape.
std::string literal(const std::string &text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      // A newline ends the literal and opens another on the next line. Adjacent literals are
      // joined by the compiler, so "a\nb" becomes "a\n" followed by "b".
      out += "\\n\"\n    \"";
    } else if (c < 0x20 || c >= 0x7F || c == '?') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Markdown code spans read as plain text in a terminal.
std::string plain(const std::string &text) {
  std::string out;
  for (char c : text) {
    if (c != '`') out += c;
  }
  return out;
}

// What the console shows for one function: the entry as plain text.
std::string consoleText(const FunctionEntry &entry, bool plugin) {
  std::string text = entry.prototype + "\n";
  text += "Arguments: " + argumentCountText(entry) + "\n";
  text += plain(entry.summary) + "\n";
  text += "Returns: " + plain(entry.returns) + "\n";
  if (!entry.errors.empty()) {
    text += plugin ? "Errors (QuilletLastError after ERROR):\n" : "Errors:\n";
    for (const std::string &error : entry.errors) text += "  " + plain(error) + "\n";
  }
  for (const Example &example : entry.examples) {
    text += "Example" + (example.title.empty() ? std::string() : ": " + plain(example.title)) + "\n";
    // Console examples stay on one line, and the answer lines are copied as they are, backticks
    // included.
    text += "  $ " + exampleCommand(example, false) + "\n";
    for (const std::string &line : example.answer) text += "  " + line + "\n";
  }
  return text;
}

} // namespace

std::string referenceTableSource(const Catalogue &catalogue) {
  std::string source = "// Written by tools/function-reference from docs/reference/functions.txt.\n"
                       "#include \"console/function_reference.h\"\n\n"
                       "namespace fmhost {\n\n"
                       "const std::vector<FunctionReference> &functionReferences() {\n"
                       "  static const std::vector<FunctionReference> references = {\n";
  for (const Section &section : catalogue.sections) {
    for (const FunctionEntry &entry : section.functions) {
      // maxArgs is written unchanged, so an open range appears as -1 in the table.
      source += "      {" + literal(entry.name) + ",\n       " + literal(entry.prototype) + ",\n       " +
                std::to_string(entry.minArgs) + ", " + std::to_string(entry.maxArgs) + ",\n    " +
                literal(consoleText(entry, section.plugin)) + "},\n";
    }
  }
  source += "  };\n  return references;\n}\n\n} // namespace fmhost\n";
  return source;
}

std::string infoListing(const Catalogue &catalogue) {
  std::vector<const FunctionEntry *> entries;
  for (const Section &section : catalogue.sections) {
    if (!section.plugin) continue;
    for (const FunctionEntry &entry : section.functions) entries.push_back(&entry);
  }
  // The pointers refer into the catalogue passed in and are used only inside this call.
  std::sort(entries.begin(), entries.end(), [](auto *a, auto *b) { return a->name < b->name; });
  std::string listing;
  for (const FunctionEntry *entry : entries) {
    listing += entry->prototype + " " + std::to_string(entry->minArgs) + ".." +
               (entry->maxArgs == -1 ? std::string("*") : std::to_string(entry->maxArgs)) + "\n";
  }
  return listing;
}

} // namespace reference
