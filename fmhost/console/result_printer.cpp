/*
 * Turns calculation results into console output. A text value is cut into runs of equal style, and
 * each run becomes plain text with carriage returns turned into newlines, text wrapped in terminal
 * SGR escape codes, or an escaped HTML span carrying CSS. A binary value is summarised by its
 * container's streams instead. htmlPage puts already rendered HTML results on one page under their
 * escaped calculations. writeContainerFile picks the container's main stream and saves its bytes
 * under the stored file name, cut to its last path part.
 */
#include "console/result_printer.h"

#include <cstdio>
#include <fstream>

#include "objects/utf.h"

namespace fmhost {

namespace {

std::string hexColor(const Color &color) {
  // Eight bytes hold '#', two hex digits per channel and the terminating NUL, and snprintf cuts
  // anything longer rather than overflow. For example, red 255, green 0 and blue 128 give
  // "#FF0080".
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", color.red, color.green, color.blue);
  return buffer;
}

// A carriage return counts as blank because htmlEscaped turns it into a line break, so a space
// beside it sits at a line edge.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A browser folds runs of spaces and drops tabs; here a space stays a plain,
// breakable space only between two other characters.
std::string htmlEscaped(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    switch (const char c = text[i]) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    // withLineBreaks treats a carriage return as a line end, so here it becomes a visible break,
    // with a newline to keep the HTML source readable.
    case '\r': out += "<br>\n"; break;
    // The pre span keeps the tab that a browser would otherwise drop.
    case '\t': out += "<span style=\"white-space:pre\">\t</span>"; break;
    case ' ': {
      // In "a b" the space stays breakable. In "a  b" each space touches a blank, so both become
      // &nbsp; and two spaces still show. Leading and trailing spaces are always &nbsp;.
      const bool between = i > 0 && !isBlank(text[i - 1]) && i + 1 < text.size() && !isBlank(text[i + 1]);
      out += between ? " " : "&nbsp;";
      break;
    }
    default: out += c;
    }
  }
  return out;
}

std::string withLineBreaks(std::string text) {
  for (char &c : text) {
    if (c == '\r') c = '\n';
  }
  return text;
}

std::string terminalCodes(const CharacterStyle &style) {
  std::string codes;
  // Codes are joined with ';', so bold plus italic gives "1;3".
  auto add = [&](const std::string &code) { codes += (codes.empty() ? "" : ";") + code; };
  if (style.face & face::kBold) add("1");
  if (style.face & face::kItalic) add("3");
  // All three underline kinds map to the one SGR underline code.
  if (style.face & (face::kUnderline | face::kWordUnderline | face::kDoubleUnderline)) add("4");
  if (style.face & face::kStrikethrough) add("9");
  // A default-constructed colour emits no colour code, so such text keeps the terminal's own
  // colour. 38;2 sets a 24-bit foreground: red 200 alone gives "38;2;200;0;0".
  if (!(style.color == Color{})) {
    add("38;2;" + std::to_string(style.color.red) + ";" + std::to_string(style.color.green) + ";" +
        std::to_string(style.color.blue));
  }
  return codes;
}

// Every face FileMaker can show, and a size other than the default one.
std::string htmlStyle(const CharacterStyle &style) {
  // Unlike terminalCodes, the colour is always written, even when it is the default one.
  std::string css = "color:" + hexColor(style.color);
  if (style.face & face::kBold) css += ";font-weight:bold";
  if (style.face & face::kItalic) css += ";font-style:italic";
  std::string lines;
  if (style.face & (face::kUnderline | face::kWordUnderline | face::kDoubleUnderline)) lines += "underline";
  // With both underline and strikethrough this yields "text-decoration:underline line-through".
  if (style.face & face::kStrikethrough) lines += lines.empty() ? "line-through" : " line-through";
  if (!lines.empty()) css += ";text-decoration:" + lines;
  if (style.face & face::kDoubleUnderline) css += ";text-decoration-style:double";
  if (style.face & face::kSmallCaps) css += ";font-variant:small-caps";
  // Titlecase must match all of its bits and is tested before the single uppercase and lowercase
  // bits, so a face holding every titlecase bit gets capitalize and neither of the others.
  if ((style.face & face::kTitlecase) == face::kTitlecase) {
    css += ";text-transform:capitalize";
  } else if (style.face & face::kUppercase) {
    css += ";text-transform:uppercase";
  } else if (style.face & face::kLowercase) {
    css += ";text-transform:lowercase";
  }
  if (style.face & face::kSuperscript) css += ";vertical-align:super";
  if (style.face & face::kSubscript) css += ";vertical-align:sub";
  // Only a size that differs from a default-constructed style's size is written, in points.
  if (style.size != CharacterStyle{}.size) css += ";font-size:" + std::to_string(style.size) + "pt";
  return css;
}

const Stream *mainStream(const Container &container) {
  // The types are tried in this order and the first one present wins, so a container with both
  // JPEG and PDF streams yields the PDF one.
  for (const char *preferred : {"TIFF", "PDF ", "PICT", "GIFf", "PNGf", "FILE", "JPEG"}) {
    if (const Stream *stream = container.find(QuadChar::fromString(preferred))) return stream;
  }
  // Failing those, the first stream whose type is not FNAM, FORK or SIZE is taken.
  for (const Stream &stream : container.streams()) {
    const std::string type = stream.type.toString();
    if (type != "FNAM" && type != "FORK" && type != "SIZE") return &stream;
  }
  // Null when the container is empty or holds only those three types.
  return nullptr;
}

} // namespace

std::string renderText(const Text &text, OutputStyle style) {
  std::string out;
  for (uint32_t position = 0; position < text.size();) {
    const auto runStyle = text.styleAt(position);
    // A run grows while each following unit has an equal style. In "abcd" with a and b bold, the
    // text splits into "ab" and "cd".
    uint32_t end = position + 1;
    while (end < text.size() && text.styleAt(end) == runStyle) ++end;
    // Positions count UTF-16 units, and a run is converted to UTF-8 as a whole.
    const std::string piece = utf16ToUtf8(text.units().substr(position, end - position));
    if (style == OutputStyle::Html) {
      out += runStyle ? "<span style=\"" + htmlStyle(*runStyle) + "\">" + htmlEscaped(piece) + "</span>"
                      : htmlEscaped(piece);
    } else {
      // Plain output never gets codes, and an unstyled run gets none in Terminal mode either.
      const std::string codes =
          style == OutputStyle::Terminal && runStyle ? terminalCodes(*runStyle) : std::string();
      // Each styled run ends with a reset, so its attributes do not leak into the next run or into
      // the prompt.
      out += codes.empty() ? withLineBreaks(piece)
                           : "\033[" + codes + "m" + withLineBreaks(piece) + "\033[0m";
    }
    position = end;
  }
  return out;
}

std::string containerSummary(const Container &container) {
  if (container.count() == 0) return "container: empty";
  std::string out = "container";
  if (auto name = container.fileName()) out += " " + utf16ToUtf8(*name);
  out += ":";
  bool first = true;
  for (const Stream &stream : container.streams()) {
    // Gives, for instance, "container a.png: PNGf 512 bytes, FORK 0 bytes", with no name part when
    // the container has no file name.
    out += std::string(first ? " " : ", ") + stream.type.toString() + " " +
           std::to_string(stream.bytes.size()) + " bytes";
    first = false;
  }
  return out;
}

std::string renderValue(const Data &value, OutputStyle style) {
  // Only binary values are summarised; every other type is shown through its text.
  if (value.type() == kDTBinary) return containerSummary(value.container());
  return renderText(value.asText(), style);
}

std::string htmlPage(const std::vector<std::pair<std::string, std::string>> &results) {
  std::string page =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Quillet results</title>\n"
      "<style>body{font-family:sans-serif} .calc{color:#666;font-family:monospace;margin-top:1em}"
      " .result{border-left:3px solid #ccc;padding-left:.5em}</style>\n</head>\n<body>\n"
      "<p class=\"legend\">Comparison colours, unless changed with QuilletStyleAddedText, "
      "QuilletStyleDeletedText or QuilletStyleModifiedText: "
      "<span style=\"color:#00C800\">added</span>, "
      "<span style=\"color:#C80000;text-decoration:line-through\">deleted</span>, "
      "<span style=\"color:#0000C8\">modified</span>.</p>\n";
  for (const auto &[calculation, html] : results) {
    // The calculation is escaped here, but the result goes in unchanged, so callers must pass HTML
    // that renderText or renderValue already escaped.
    page += "<div class=\"calc\">" + htmlEscaped(calculation) + "</div>\n<div class=\"result\">" + html + "</div>\n";
  }
  return page + "</body>\n</html>\n";
}

std::optional<std::string> writeContainerFile(const Container &container,
                                              const std::string &directory, std::string &error) {
  const Stream *stream = mainStream(container);
  if (stream == nullptr) {
    error = "the container holds no file";
    return std::nullopt;
  }
  // A container without a file name starts with an empty name and falls to "Untitled" below.
  std::string name = utf16ToUtf8(container.fileName().value_or(u""));
  // Only the last part of a stored name, so a name cannot lead out of the folder.
  if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
  // "." or ".." would name the folder itself or its parent.
  if (name.empty() || name == "." || name == "..") name = "Untitled";
  const std::string path = directory + "/" + name;
  // trunc overwrites any file of the same name already in the folder.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char *>(stream->bytes.data()),
             static_cast<std::streamsize>(stream->bytes.size()));
  file.close();
  // Checked after close, so a failed open, write or final flush all end up here.
  if (!file) {
    error = "cannot write " + path;
    return std::nullopt;
  }
  return path;
}

} // namespace fmhost
