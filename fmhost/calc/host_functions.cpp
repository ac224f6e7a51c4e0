/*
 * Implements the built-in calculation functions that the evaluator looks up by lowered name before
 * it tries plug-in functions, and builds containers from files on disk. Each function receives
 * arguments that are already evaluated and whose count the evaluator has checked against the
 * table's minimum and maximum, so the bodies index args without testing its size. Unreadable files
 * and bad input are thrown as CalcError with FileMaker's code and end the calculation. Style
 * functions rewrite per-character styles through restyled, and ExecuteSQL hands its query and
 * separators to runSql.
 */
#include "calc/host_functions.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/host_state.h"
#include "calc/calc_error.h"
#include "calc/sql_runner.h"
#include "objects/error_codes.h"
#include "objects/file_name_stream.h"
#include "objects/number_text.h"
#include "objects/utf.h"

namespace fmhost {

namespace {

// NaN becomes 0, magnitudes are capped at 10^12, and the rest truncate toward zero: 2.9 gives 2
// and -2.9 gives -2.
int64_t wholeNumber(const Data &value) {
  const double number = value.numberValue();
  if (std::isnan(number)) return 0;
  if (number > 1e12) return static_cast<int64_t>(1e12);
  if (number < -1e12) return static_cast<int64_t>(-1e12);
  return static_cast<int64_t>(number);
}

Data number(double value) {
  Data out;
  out.setNumber(value);
  return out;
}

Data text(Text value) {
  Data out;
  out.setText(std::move(value));
  return out;
}

// Applies `change` to the style of every character, unstyled ones included.
template <class Change> Text restyled(const Text &source, Change change) {
  Text out = source;
  for (uint32_t position = 0; position < source.size();) {
    const auto style = source.styleAt(position);
    uint32_t end = position + 1;
    while (end < source.size() && source.styleAt(end) == style) ++end;
    CharacterStyle changed = style.value_or(Text::defaultStyle());
    change(changed);
    out.setStyle(changed, position, end - position);
    position = end;
  }
  return out;
}

Data containerFunction(const std::vector<Data> &args) {
  Data out;
  out.setContainer(containerForFile(args[0].asText().toUtf8()), true);
  return out;
}

// The text of a UTF-8 file, its line ends turned into FileMaker's CR.
Data readTextFileFunction(const std::vector<Data> &args) {
  const std::string path = args[0].asText().toUtf8();
  std::error_code ignored;
  std::ifstream file(path, std::ios::binary);
  // Anything but a regular file, such as a directory, is refused even if the stream opened.
  if (!std::filesystem::is_regular_file(path, ignored) || !file) throw CalcError{error::kFileMissing, "cannot read " + path};
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw CalcError{error::kFileMissing, "cannot read " + path};
  std::u16string units = utf8ToUtf16(bytes);
  std::u16string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    // A CR followed by LF is dropped and the LF becomes CR, so "a\r\nb\nc" gives "a\rb\rc"; a lone
    // CR is kept.
    if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') continue;
    out += units[i] == u'\n' ? u'\r' : units[i];
  }
  return text(Text(std::move(out)));
}

// Char(code): the characters whose UTF-16 codes are the number's five-digit
// groups, the lowest group first, as Code writes them.
Data charFunction(const std::vector<Data> &args) {
  const std::string digits = args[0].asText().toUtf8();
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
    throw CalcError{error::kCalculation, "Char takes a whole number"};
  std::u16string out;
  // Groups are cut from the right, five digits each, and the leftmost may be shorter: "6600065"
  // gives 65, then 66, so the text is "AB".
  for (size_t end = digits.size(); end > 0;) {
    const size_t start = end >= 5 ? end - 5 : 0;
    const unsigned long code = std::stoul(digits.substr(start, end - start));
    if (code > 0xFFFF) throw CalcError{error::kCalculation, "Char: no character has the code " + std::to_string(code)};
    // A zero group is kept only when it is not the leftmost, so "0" alone gives an empty text.
    if (code != 0 || start > 0) out += static_cast<char16_t>(code);
    end = start;
  }
  return text(Text(std::move(out)));
}

// Code(text): each character's UTF-16 code as a five-digit group, the first
// character in the lowest digits. Numbers hold every digit, so a text of any
// length has its code.
Data codeFunction(const std::vector<Data> &args) {
  const std::u16string &units = args[0].asText().units();
  Data out;
  if (units.empty()) {
    out.setEmptyNumber();
    return out;
  }
  std::string digits;
  // Walking backwards puts the last character's group in the highest digits. For "AB", 66 comes
  // first and then 00065, giving 6600065: every group after the first is padded to five digits.
  for (auto unit = units.rbegin(); unit != units.rend(); ++unit) {
    const std::string group = std::to_string(static_cast<unsigned>(*unit));
    digits += (digits.empty() ? "" : std::string(5 - group.size(), '0')) + group;
  }
  out.setFromText(Text::fromUtf8(digits), kDTNumber);
  return out;
}

// Substitute(text; search; replacement): every occurrence, case as written.
Data substituteFunction(const std::vector<Data> &args) {
  const std::u16string &source = args[0].asText().units();
  const std::u16string &search = args[1].asText().units();
  // An empty search would match everywhere, so the text is returned as it is.
  if (search.empty()) return text(args[0].asText());
  const std::u16string &replacement = args[2].asText().units();
  std::u16string out;
  size_t from = 0;
  // The search resumes after each match, so matches never overlap: Substitute("aaa"; "aa"; "b")
  // gives "ba".
  for (size_t found; (found = source.find(search, from)) != std::u16string::npos; from = found + search.size()) {
    out.append(source, from, found - from);
    out += replacement;
  }
  out.append(source, from, std::u16string::npos);
  return text(Text(std::move(out)));
}

// List(value; ...): the values that are not empty, one a line.
Data listFunction(const std::vector<Data> &args) {
  Text joined;
  bool first = true;
  for (const Data &value : args) {
    if (value.asText().empty()) continue;
    if (!first) joined.append(Text(u"\r"));
    joined.append(value.asText());
    first = false;
  }
  return text(std::move(joined));
}

Data dateFunction(const std::vector<Data> &args) {
  DateTime value;
  // The third argument goes first and the first two follow, so the arguments read as Date(month;
  // day; year).
  value.setDate(wholeNumber(args[2]), wholeNumber(args[0]), wholeNumber(args[1]));
  Data out;
  out.setDate(value.dayNumber());
  return out;
}

Data timeFunction(const std::vector<Data> &args) {
  // Hours, minutes and seconds add up freely: Time(1; 30; 15) is 5415 seconds and Time(0; 90; 0)
  // is 5400. An infinite or NaN sum is refused.
  const double seconds = args[0].numberValue() * 3600 + args[1].numberValue() * 60 + args[2].numberValue();
  if (!std::isfinite(seconds)) throw CalcError{error::kCalculation, "result is not a number"};
  Data out;
  out.setTime(seconds);
  return out;
}

Data timestampFunction(const std::vector<Data> &args) {
  DateTime value;
  // Only the date part of the first argument and the time of day of the second are used.
  value.setDayNumber(args[0].asDate().dayNumber());
  value.setTime(args[1].asTimestamp().secondsSinceMidnight());
  Data out;
  out.setTimestamp(value);
  return out;
}

Data fieldTypeFunction(const std::vector<Data> &args) {
  // The first argument is not used; only the field named by the second is looked up, and a Number
  // field gives "Standard Number Unindexed Regular 1".
  const std::string name = args[1].asText().toUtf8();
  const auto field = HostState::instance().field(name);
  if (!field) throw CalcError{error::kFieldMissing, "no field " + name};
  return text(Text::fromUtf8("Standard " + field->typeName + " Unindexed Regular 1"));
}

Data isEmptyFunction(const std::vector<Data> &args) { return number(args[0].isEmpty() ? 1 : 0); }
Data lengthFunction(const std::vector<Data> &args) { return number(args[0].asText().size()); }
Data getAsTextFunction(const std::vector<Data> &args) { return text(args[0].asText()); }

Data getAsNumberFunction(const std::vector<Data> &args) {
  Data out;
  // Text is parsed through setFromText, and an empty value of any other type stays an empty number
  // rather than becoming 0.
  if (args[0].type() == kDTText) {
    out.setFromText(args[0].asText(), kDTNumber);
  } else if (args[0].isEmpty()) {
    out.setEmptyNumber();
  } else {
    out.setNumber(args[0].decimalValue());
  }
  return out;
}

Data rgbFunction(const std::vector<Data> &args) {
  // Each channel is clamped to 0 to 255 before packing: RGB(255; 128; 0) is 255·65536 + 128·256 =
  // 16744448.
  auto channel = [&](size_t i) { return static_cast<double>(std::clamp<int64_t>(wholeNumber(args[i]), 0, 255)); };
  return number(channel(0) * 65536 + channel(1) * 256 + channel(2));
}

Data textColorFunction(const std::vector<Data> &args) {
  // The value is clamped to 24 bits and split into red, green and blue bytes with full alpha, so
  // 16744448 gives 255, 128 and 0.
  const auto rgb = static_cast<uint32_t>(std::clamp<int64_t>(wholeNumber(args[1]), 0, 0xFFFFFF));
  return text(restyled(args[0].asText(), [&](CharacterStyle &style) {
    style.color = Color{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                        static_cast<uint8_t>(rgb), 255};
  }));
}

Data textStyleAddFunction(const std::vector<Data> &args) {
  const auto face = static_cast<uint16_t>(std::clamp<int64_t>(wholeNumber(args[1]), 0, 0x7FFF));
  return text(restyled(args[0].asText(), [&](CharacterStyle &style) {
    style.face = face == 0 ? 0 : static_cast<uint16_t>(style.face | face); // Plain clears
  }));
}

Data textSizeFunction(const std::vector<Data> &args) {
  const auto size = static_cast<uint16_t>(std::clamp<int64_t>(wholeNumber(args[1]), 1, 0xFFFF));
  return text(restyled(args[0].asText(), [&](CharacterStyle &style) { style.size = size; }));
}

// A missing or empty argument falls back to the default; otherwise only the first UTF-16 unit
// counts, so "; " separates with ";".
char16_t separator(const std::vector<Data> &args, size_t index, char16_t fallback) {
  if (args.size() <= index || args[index].asText().empty()) return fallback;
  return args[index].asText().units()[0];
}

Data executeSqlFunction(const std::vector<Data> &args) {
  return text(runSql(args[0].asText().toUtf8(), separator(args, 1, u','), separator(args, 2, u'\r')));
}

// Keys are lower case because callers pass names already lowered, and a maximum of -1 lets List
// take any number of arguments.
const std::map<std::string, HostFunction, std::less<>> &hostFunctions() {
  static const std::map<std::string, HostFunction, std::less<>> functions = {
      {"container", {1, 1, containerFunction}},
      {"readtextfile", {1, 1, readTextFileFunction}},
      {"char", {1, 1, charFunction}},
      {"code", {1, 1, codeFunction}},
      {"substitute", {3, 3, substituteFunction}},
      {"list", {1, -1, listFunction}},
      {"date", {3, 3, dateFunction}},
      {"time", {3, 3, timeFunction}},
      {"timestamp", {2, 2, timestampFunction}},
      {"fieldtype", {2, 2, fieldTypeFunction}},
      {"isempty", {1, 1, isEmptyFunction}},
      {"length", {1, 1, lengthFunction}},
      {"getastext", {1, 1, getAsTextFunction}},
      {"getasnumber", {1, 1, getAsNumberFunction}},
      {"rgb", {3, 3, rgbFunction}},
      {"textcolor", {2, 2, textColorFunction}},
      {"textstyleadd", {2, 2, textStyleAddFunction}},
      {"textsize", {2, 2, textSizeFunction}},
      {"executesql", {3, 3, executeSqlFunction}},
  };
  return functions;
}

} // namespace

const HostFunction *findHostFunction(std::string_view lowerName) {
  const auto &functions = hostFunctions();
  const auto it = functions.find(lowerName);
  return it == functions.end() ? nullptr : &it->second;
}

// Throws kFileMissing for anything but a readable regular file. The raw bytes go in as FILE and
// the name after the last slash as FNAM, so "/tmp/a.png" is named "a.png".
Container containerForFile(const std::string &path) {
  std::error_code ignored;
  std::ifstream file(path, std::ios::binary);
  if (!std::filesystem::is_regular_file(path, ignored) || !file) throw CalcError{error::kFileMissing, "cannot read " + path};
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw CalcError{error::kFileMissing, "cannot read " + path};
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  Container container;
  container.add(QuadChar::fromString("FILE"), std::move(bytes));
  container.add(QuadChar::fromString("FNAM"), encodeFileNameStream(utf8ToUtf16(name)));
  return container;
}

} // namespace fmhost
