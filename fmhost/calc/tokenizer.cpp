/*
 * Scans a calculation's UTF-16 source once with a single index, skipping spaces and comments
 * before each token and dispatching on its first character to a reader that moves the index past
 * it. The returned list always ends with an End token at the source's length, which the parser
 * relies on to stop. A character that begins no known token throws CalcError.
 */
#include "calc/tokenizer.h"

#include "calc/calc_error.h"
#include "objects/error_codes.h"
#include "objects/utf.h"

namespace fmhost {

namespace {

constexpr char16_t kPilcrow = u'\u00B6';

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// From 0xC0 up every code unit starts a name, surrogates included, except 0xD7 and 0xF7 (× and ÷)
// and ≠ ≤ ≥, which op reads as operators.
bool isNameStart(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$' ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != kPilcrow && c != u'\u2260' &&
          c != u'\u2264' && c != u'\u2265');
}
// Digits and dots may follow but not begin a name, so "a.b1" is one name.
bool isNamePart(char16_t c) { return isNameStart(c) || isDigit(c) || c == u'.'; }

class Tokenizer {
public:
  explicit Tokenizer(std::u16string_view source) : s_(source) {}

  std::vector<Token> run() {
    std::vector<Token> tokens;
    while (true) {
      skipSpaceAndComments();
      Token token;
      token.offset = i_;
      if (i_ >= s_.size()) {
        tokens.push_back(token);
        return tokens;
      }
      const char16_t c = s_[i_];
      if (c == u'"') {
        token.kind = Token::Text;
        token.text = quoted();
      } else if (c == kPilcrow) {
        ++i_;
        token.kind = Token::Text;
        token.text.push_back(u'\r');
      } else if (isDigit(c) || (c == u'.' && i_ + 1 < s_.size() && isDigit(s_[i_ + 1]))) {
        token.kind = Token::Number;
        token.number = number();
      } else if (isNameStart(c)) {
        token.kind = Token::Name;
        token.spelling = name();
      } else {
        token.kind = Token::Operator;
        token.spelling = op();
      }
      tokens.push_back(std::move(token));
    }
  }

private:
  void skipSpaceAndComments() {
    while (i_ < s_.size()) {
      const char16_t c = s_[i_];
      if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
        ++i_;
      } else if (c == u'/' && i_ + 1 < s_.size() && s_[i_ + 1] == u'/') {
        while (i_ < s_.size() && s_[i_] != u'\r' && s_[i_] != u'\n') ++i_;
      } else if (c == u'/' && i_ + 1 < s_.size() && s_[i_ + 1] == u'*') {
        const auto end = s_.find(u"*/", i_ + 2);
        if (end == std::u16string_view::npos)
          throw CalcError{error::kUnterminatedComment, "comment not closed"};
        i_ = end + 2;
      } else {
        return;
      }
    }
  }

  std::u16string quoted() {
    std::u16string out;
    ++i_; // opening quote
    while (i_ < s_.size()) {
      const char16_t c = s_[i_++];
      if (c == u'"') return out;
      // A backslash keeps the next character as it is, so \¶ gives ¶, while an unescaped ¶ becomes
      // a carriage return.
      if (c == u'\\' && i_ < s_.size()) {
        out += s_[i_++]; // \" \\ and \¶ stand for the character itself
      } else if (c == kPilcrow) {
        out += u'\r';
      } else {
        out += c;
      }
    }
    throw CalcError{error::kUnterminatedText, "text not closed with a quotation mark"};
  }

  Decimal number() {
    std::string digits;
    bool point = false;
    // At most one point is read: "1.2.3" gives 1.2 and then .3 as a second number, which the
    // parser rejects as operator expected.
    while (i_ < s_.size() && (isDigit(s_[i_]) || (s_[i_] == u'.' && !point))) {
      point = point || s_[i_] == u'.';
      digits += static_cast<char>(s_[i_++]);
    }
    return Decimal::fromText(digits).value_or(Decimal()); // always digits, so always read
  }

  std::string name() {
    const size_t start = i_;
    while (i_ < s_.size()) {
      if (isNamePart(s_[i_])) {
        ++i_;
      } else if (s_[i_] == u':' && i_ + 2 < s_.size() && s_[i_ + 1] == u':' &&
                 isNameStart(s_[i_ + 2])) {
        i_ += 2;
      } else {
        break;
      }
    }
    return utf16ToUtf8(s_.substr(start, i_ - start));
  }

  std::string op() {
    const char16_t c = s_[i_];
    const char16_t next = i_ + 1 < s_.size() ? s_[i_ + 1] : 0;
    auto take = [&](size_t length, std::string spelling) {
      i_ += length;
      return spelling;
    };
    // Two-character comparisons are tried first so "<=" is not read as "<" then "="; ≠ ≤ ≥ become
    // their ASCII spellings so the parser checks one form.
    if ((c == u'<' && (next == u'>' || next == u'=')) || (c == u'>' && next == u'='))
      return take(2, std::string{static_cast<char>(c), static_cast<char>(next)});
    switch (c) {
    case u'\u2260': return take(1, "<>");
    case u'\u2264': return take(1, "<=");
    case u'\u2265': return take(1, ">=");
    case u'&': case u'+': case u'-': case u'*': case u'/': case u'^':
    case u'=': case u'<': case u'>': case u'(': case u')': case u';': case u'[': case u']':
      return take(1, std::string{static_cast<char>(c)});
    default:
      throw CalcError{error::kOperandExpected,
                      "unexpected character at " + std::to_string(i_)};
    }
  }

  std::u16string_view s_;
  size_t i_ = 0;
};

} // namespace

std::vector<Token> tokenize(std::u16string_view source) { return Tokenizer(source).run(); }

} // namespace fmhost
