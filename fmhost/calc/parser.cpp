/*
 * Turns a calculation's source into a syntax tree: tokenize builds the whole token list first,
 * then a Parser walks it once with one method per precedence level, each calling the next tighter
 * level for its operands. Each node built over children records its depth, and each nested rule
 * call counts how far in the parser has gone, so both a deep tree and deep recursion are refused
 * with CalcError past kMaxDepth. Operators at one level group left to right, while ^ and the signs
 * recurse into parseUnary and group to the right. Error codes tell a missing ")" at the end apart
 * from a stray token.
 */
#include "calc/parser.h"

#include <algorithm>

#include "app/host_state.h"
#include "calc/calc_error.h"
#include "calc/tokenizer.h"
#include "objects/error_codes.h"

namespace fmhost {

namespace {

// The deepest tree a calculation may have. Parsing, evaluating and freeing a
// tree each recurse once per level, and plug-ins evaluate on threads with
// small stacks, so deeper nesting is refused as an error instead of running
// out of stack.
constexpr size_t kMaxDepth = 200;

void checkDepth(size_t depth) {
  if (depth > kMaxDepth) throw CalcError{error::kCalculation, "calculation nested too deeply"};
}

// A node over `children`, as deep as its deepest child plus one.
NodePtr withChildren(NodePtr node) {
  // Leaves keep depth 1, so a binary node over two leaves gets depth 2, and one over that node and
  // a leaf gets 3.
  size_t deepest = 0;
  for (const NodePtr &child : node->children) deepest = std::max(deepest, child->depth);
  node->depth = deepest + 1;
  checkDepth(node->depth);
  return node;
}

class Parser {
public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  // The final End check catches leftovers such as "1 2" (operator expected) or "1)" (unbalanced
  // parenthesis).
  NodePtr parseAll() {
    if (peek().kind == Token::End) throw CalcError{error::kUnexpectedEnd, "empty calculation"};
    NodePtr root = parseOr();
    if (peek().kind != Token::End) {
      if (isOperator(")")) throw CalcError{error::kUnbalancedParenthesis, "unbalanced \")\""};
      throw CalcError{error::kOperatorExpected, "operator expected"};
    }
    return root;
  }

private:
  const Token &peek() const { return tokens_[position_]; }
  // Never moves past the last token, which is the End token tokenize always appends, so taking at
  // the end keeps returning End instead of reading out of range.
  Token take() { return tokens_[position_ == tokens_.size() - 1 ? position_ : position_++]; }
  bool isOperator(std::string_view spelling) const {
    return peek().kind == Token::Operator && peek().spelling == spelling;
  }
  bool isKeyword(std::string_view keyword) const {
    return peek().kind == Token::Name && lowerAscii(peek().spelling) == keyword;
  }

  static NodePtr binary(std::string op, NodePtr left, NodePtr right) {
    auto node = std::make_unique<Node>(Node::Binary);
    node->name = std::move(op);
    node->children.push_back(std::move(left));
    node->children.push_back(std::move(right));
    return withChildren(std::move(node));
  }
  static NodePtr unary(std::string op, NodePtr operand) {
    auto node = std::make_unique<Node>(Node::Unary);
    node->name = std::move(op);
    node->children.push_back(std::move(operand));
    return withChildren(std::move(node));
  }

  // Runs a rule one level further in; the count stops hostile nesting
  // before the recursion itself gets deep ("((((", "- - -", "not not").
  NodePtr nested(NodePtr (Parser::*rule)()) {
    // Each "(", sign, "not", argument and list item adds one here, so "((((" or "- - -" fails by
    // count before the stack grows deep.
    checkDepth(++nesting_);
    NodePtr node = (this->*rule)();
    --nesting_;
    return node;
  }

  // Keywords match case-insensitively, and a chain groups from the left: "a or b or c" becomes ((a
  // or b) or c).
  NodePtr parseKeywordLevel(std::string_view keyword, NodePtr (Parser::*next)()) {
    NodePtr left = (this->*next)();
    while (isKeyword(keyword)) {
      take();
      left = binary(std::string(keyword), std::move(left), (this->*next)());
    }
    return left;
  }
  NodePtr parseOr() { return parseKeywordLevel("or", &Parser::parseXor); }
  NodePtr parseXor() { return parseKeywordLevel("xor", &Parser::parseAnd); }
  NodePtr parseAnd() { return parseKeywordLevel("and", &Parser::parseNot); }

  // Not binds looser than comparisons, so "not a = b" parses as not (a = b).
  NodePtr parseNot() {
    if (isKeyword("not")) {
      take();
      return unary("not", nested(&Parser::parseNot));
    }
    return parseComparison();
  }

  NodePtr parseComparison() {
    NodePtr left = parseConcat();
    // Comparisons chain from the left: "a < b < c" compares the result of a < b with c.
    while (isOperator("=") || isOperator("<>") || isOperator("<") || isOperator(">") ||
           isOperator("<=") || isOperator(">=")) {
      std::string op = take().spelling;
      left = binary(std::move(op), std::move(left), parseConcat());
    }
    return left;
  }

  NodePtr parseConcat() {
    NodePtr left = parseAdditive();
    while (isOperator("&")) {
      take();
      left = binary("&", std::move(left), parseAdditive());
    }
    return left;
  }

  NodePtr parseAdditive() {
    NodePtr left = parseTerm();
    while (isOperator("+") || isOperator("-")) {
      std::string op = take().spelling;
      left = binary(std::move(op), std::move(left), parseTerm());
    }
    return left;
  }

  NodePtr parseTerm() {
    NodePtr left = parseUnary();
    while (isOperator("*") || isOperator("/")) {
      std::string op = take().spelling;
      left = binary(std::move(op), std::move(left), parseUnary());
    }
    return left;
  }

  NodePtr parseUnary() {
    if (isOperator("-")) {
      take();
      // Unary minus wraps its operand, which may itself hold ^, so "-2^2" is -(2^2); unary plus
      // adds no node.
      return unary("-", nested(&Parser::parseUnary));
    }
    if (isOperator("+")) {
      take();
      return nested(&Parser::parseUnary);
    }
    NodePtr base = parsePrimary();
    // Only one ^ is taken here; its right side goes back through parseUnary, so "2^3^2" is 2^(3^2)
    // and "2^-1" is accepted.
    if (isOperator("^")) {
      take();
      return binary("^", std::move(base), nested(&Parser::parseUnary));
    }
    return base;
  }

  NodePtr parsePrimary() {
    // The token is consumed before dispatch, so a following "(" decides between a call and a plain
    // name.
    const Token token = take();
    switch (token.kind) {
    case Token::End: throw CalcError{error::kUnexpectedEnd, "calculation ends too early"};
    case Token::Number: {
      auto node = std::make_unique<Node>(Node::Number);
      node->number = token.number;
      return node;
    }
    case Token::Text: {
      auto node = std::make_unique<Node>(Node::Text);
      node->text = token.text;
      return node;
    }
    case Token::Name: return isOperator("(") ? parseCall(token.spelling) : name(token.spelling);
    case Token::Operator:
      if (token.spelling == "(") {
        // Parentheses add no node; the inner tree is returned as it is, and only the nesting count
        // grows.
        NodePtr inner = nested(&Parser::parseOr);
        if (!isOperator(")")) {
          if (peek().kind == Token::End)
            throw CalcError{error::kUnbalancedParenthesis, "missing \")\""};
          throw CalcError{error::kOperatorExpected, "operator expected"};
        }
        take();
        return inner;
      }
      if (token.spelling == "[") return parseBracketList();
      if (token.spelling == ")") throw CalcError{error::kUnbalancedParenthesis, "unbalanced \")\""};
      throw CalcError{error::kOperandExpected, "operand expected before \"" + token.spelling + "\""};
    }
    throw CalcError{error::kOperandExpected, "operand expected"};
  }

  // [a; b; ...], the list Let takes its variables in: a call named "[".
  NodePtr parseBracketList() {
    auto node = std::make_unique<Node>(Node::Call);
    node->name.assign(1, '['); // not = "[": GCC 12 warns falsely about that
    while (true) {
      // An empty list "[]" fails here, since parsePrimary meets "]" and throws operand expected.
      node->children.push_back(nested(&Parser::parseOr));
      if (isOperator(";")) {
        take();
        continue;
      }
      if (isOperator("]")) {
        take();
        return withChildren(std::move(node));
      }
      if (peek().kind == Token::End) throw CalcError{error::kUnbalancedParenthesis, "missing \"]\""};
      throw CalcError{error::kOperatorExpected, "\";\" or \"]\" expected"};
    }
  }

  static NodePtr name(const std::string &spelling) {
    auto node = std::make_unique<Node>(Node::Name);
    node->name = spelling;
    return node;
  }

  // "f()" yields a call with no children and depth 1; a trailing ";" as in "f(1;)" meets ")" in
  // parsePrimary and throws unbalanced parenthesis.
  NodePtr parseCall(const std::string &function) {
    take(); // "("
    auto node = std::make_unique<Node>(Node::Call);
    node->name = function;
    if (isOperator(")")) {
      take();
      return node;
    }
    while (true) {
      node->children.push_back(nested(&Parser::parseOr));
      if (isOperator(";")) {
        take();
        continue;
      }
      if (isOperator(")")) {
        take();
        return withChildren(std::move(node));
      }
      if (peek().kind == Token::End)
        throw CalcError{error::kUnbalancedParenthesis, "missing \")\" after the arguments of " + function};
      throw CalcError{error::kOperatorExpected, "\";\" or \")\" expected in " + function};
    }
  }

  std::vector<Token> tokens_;
  size_t position_ = 0;
  size_t nesting_ = 0;
};

} // namespace

// Tokenizing errors, such as an unclosed text, are thrown before any parsing starts.
NodePtr parseCalculation(std::u16string_view source) {
  return Parser(tokenize(source)).parseAll();
}

} // namespace fmhost
