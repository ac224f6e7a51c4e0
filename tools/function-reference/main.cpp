// Writes the function reference from the catalogue:
//   function-reference CATALOGUE --page FILE --source FILE --info FILE
// Each output is optional; a file is rewritten only when its text changes,
// so an unchanged catalogue rebuilds nothing.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "catalogue.h"
#include "reference_page.h"
#include "reference_table.h"

namespace {

// Reads the whole file as raw bytes. It returns false when the file cannot be opened or the read
// fails.
bool readFile(const std::string &path, std::string &text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

bool writeIfChanged(const std::string &path, const std::string &text) {
  std::string old;
  // An output whose text is unchanged is not rewritten, so its modification time stays as it was.
  if (readFile(path, old) && old == text) return true;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  // The stream is checked after close, so a failed final flush is also reported.
  return static_cast<bool>(file);
}

int usage() {
  std::fprintf(stderr, "usage: function-reference CATALOGUE [--page FILE] [--source FILE] [--info FILE]\n");
  return 2;
}

} // namespace

int main(int argc, char **argv) {
  // After the catalogue path, options come in option and file pairs, so argc must be even. For
  // example, "function-reference CAT --page" gives argc 3 and is rejected.
  if (argc < 2 || argc % 2 != 0) return usage();
  std::string text;
  if (!readFile(argv[1], text)) {
    std::fprintf(stderr, "function-reference: cannot read %s\n", argv[1]);
    return 1;
  }
  const reference::ParseResult parsed = reference::parseCatalogue(text);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s:%s\n", argv[1], parsed.error.c_str());
    return 1;
  }
  // Outputs are written in argument order. An unknown option or a failed write stops the run
  // there, and files written before it stay written.
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    std::string output;
    if (option == "--page") {
      output = reference::referencePage(parsed.catalogue);
    } else if (option == "--source") {
      output = reference::referenceTableSource(parsed.catalogue);
    } else if (option == "--info") {
      output = reference::infoListing(parsed.catalogue);
    } else {
      return usage();
    }
    if (!writeIfChanged(argv[i + 1], output)) {
      std::fprintf(stderr, "function-reference: cannot write %s\n", argv[i + 1]);
      return 1;
    }
  }
  return 0;
}
