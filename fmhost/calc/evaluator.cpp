/*
 * Parses a calculation into a tree and walks it recursively with a fresh Evaluator, which carries
 * the current precision and the stack of Let scopes. Names resolve through Let variables, style
 * constants, fields and argument-less plug-in functions. Calls go to Get, Let, SetPrecision and If
 * first, then to the built-in table, then to plug-in functions registered in HostState. Any
 * failure, including a cancel seen at a function call, is thrown as a CalcError and turned into
 * FileMaker's error code by evaluateCalculation, the only entry point.
 */
#include "calc/evaluator.h"

#include <algorithm>
#include <map>

#include "app/host_state.h"
#include "calc/calc_error.h"
#include "calc/cancellation.h"
#include "calc/host_functions.h"
#include "calc/number_arithmetic.h"
#include "calc/parser.h"
#include "objects/character_style.h"
#include "objects/error_codes.h"
#include "objects/handles.h"
#include "objects/number_text.h"

namespace fmhost {

namespace {

// Style names usable as values, as in TextStyleAdd(text; Bold + Italic).
const std::map<std::string, uint16_t, std::less<>> &faceConstants() {
  // Names are matched after lowerAscii, so Bold and BOLD both give face::kBold; allstyles is
  // 32767, the largest face TextStyleAdd keeps after clamping.
  static const std::map<std::string, uint16_t, std::less<>> constants = {
      {"plain", face::kPlain},         {"strikethrough", face::kStrikethrough},
      {"smallcaps", face::kSmallCaps}, {"superscript", face::kSuperscript},
      {"subscript", face::kSubscript}, {"uppercase", face::kUppercase},
      {"lowercase", face::kLowercase}, {"titlecase", face::kTitlecase},
      {"wordunderline", face::kWordUnderline}, {"doubleunderline", face::kDoubleUnderline},
      {"bold", face::kBold},           {"italic", face::kItalic},
      {"underline", face::kUnderline}, {"outline", face::kOutline},
      {"shadow", face::kShadow},       {"highlight", face::kShadow},
      {"condense", face::kCondense},   {"extend", face::kExtend},
      {"allstyles", 32767},
  };
  return constants;
}

Data numberData(const Decimal &value) {
  Data out;
  out.setNumber(value);
  return out;
}

bool isNumeric(const Data &value) {
  switch (value.type()) {
  case kDTNumber: case kDTDate: case kDTTime: case kDTTimeStamp: case kDTBoolean: return true;
  default: return false;
  }
}

// A Get() answer that is entirely a number is a number, as in FileMaker.
Data typedAnswer(const std::string &answer) {
  Data out;
  const Text text = Text::fromUtf8(answer);
  const auto number = parseLenientNumber(text.units());
  // An answer is a number only when its parsed number formats back to exactly the same text.
  // errorcapturestate "0" becomes the number 0, while "English", or a string whose number would
  // format differently, stays text.
  if (number && !answer.empty() && formatNumber(*number) == answer) {
    out.setNumber(*number);
  } else {
    out.setText(text);
  }
  return out;
}

std::u16string foldCase(const std::u16string &text) {
  std::u16string out = text;
  for (char16_t &c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return out;
}

class Evaluator {
public:
  explicit Evaluator(const ExprEnv &env) : env_(env) {}

  Data evaluate(const Node &node) {
    switch (node.kind) {
    case Node::Number: return numberData(node.number);
    case Node::Text: {
      Data out;
      out.setText(Text(node.text));
      return out;
    }
    case Node::Name: return nameValue(node.name);
    case Node::Call: return call(node);
    case Node::Unary: return unary(node);
    case Node::Binary: return binary(node);
    }
    throw CalcError{error::kCalculation, "unknown node"};
  }

private:
  // Let variables are searched from the innermost scope outward, then style constants, then
  // fields, then a plug-in function that takes no arguments. A Let variable named bold therefore
  // hides the constant.
  Data nameValue(const std::string &name) {
    const std::string lower = lowerAscii(name);
    for (auto scope = variables_.rbegin(); scope != variables_.rend(); ++scope) {
      if (const auto it = scope->find(lower); it != scope->end()) return it->second;
    }
    if (const auto it = faceConstants().find(lower); it != faceConstants().end())
      return numberData(it->second);
    // The name is passed as written; HostState lowers it for the lookup.
    if (auto field = HostState::instance().field(name)) return field->value;
    // A function without parameters is written without parentheses.
    if (auto function = HostState::instance().findFunction(name); function && function->minArgs == 0) {
      stopWhenCancelled();
      return callExternal(*function, {});
    }
    throw CalcError{error::kFieldMissing, "no field or constant named " + name};
  }

  // Get, Let and SetPrecision are checked first because they need their arguments unevaluated. If
  // evaluates only the branch it takes. Built-in functions then shadow any plug-in function with
  // the same name.
  Data call(const Node &node) {
    stopWhenCancelled();
    const std::string lower = lowerAscii(node.name);
    const auto count = static_cast<int64_t>(node.children.size());
    if (lower == "get") return get(node);
    if (lower == "let") return let(node);
    if (lower == "setprecision") return setPrecision(node);
    if (lower == "[") throw CalcError{error::kOperandExpected, "a [ ] list only names the variables of Let"};
    if (lower == "if") {
      checkCount(node.name, count, 2, 3);
      if (evaluate(*node.children[0]).isTrue()) return evaluate(*node.children[1]);
      return count == 3 ? evaluate(*node.children[2]) : Data();
    }
    if (const HostFunction *function = findHostFunction(lower)) {
      checkCount(node.name, count, function->minArgs, function->maxArgs);
      return function->run(evaluateAll(node));
    }
    if (auto function = HostState::instance().findFunction(node.name)) {
      checkCount(node.name, count, function->minArgs, function->maxArgs);
      return callExternal(*function, evaluateAll(node));
    }
    throw CalcError{error::kUnknownFunction, "no function named " + node.name};
  }

  // Every function call is a step at which a cancelled calculation stops.
  static void stopWhenCancelled() {
    if (cancelRequested()) throw CalcError{error::kUserCancelled, "cancelled"};
  }

  // A negative max means no upper limit, as List's -1 does. For If, a single argument fails here
  // before any branch is evaluated.
  static void checkCount(const std::string &name, int64_t count, int64_t min, int64_t max) {
    if (count < min) throw CalcError{error::kTooFewParameters, "too few arguments for " + name};
    if (max >= 0 && count > max)
      throw CalcError{error::kTooManyParameters, "too many arguments for " + name};
  }

  std::vector<Data> evaluateAll(const Node &node) {
    std::vector<Data> values;
    values.reserve(node.children.size());
    for (const NodePtr &child : node.children) values.push_back(evaluate(*child));
    return values;
  }

  // The parameter must be a bare name, as in Get(ScriptName); an expression or a text in its place
  // is refused before any lookup.
  Data get(const Node &node) {
    if (node.children.size() != 1 || node.children[0]->kind != Node::Name)
      throw CalcError{error::kUnknownGetParameter, "Get() takes one parameter name"};
    const auto answer = HostState::instance().getValue(node.children[0]->name);
    if (!answer) throw CalcError{error::kUnknownGetParameter, "unknown Get parameter"};
    return typedAnswer(*answer);
  }

  // Let(name = value; result) or Let([name1 = value1; name2 = value2]; result):
  // each value sees the variables before it.
  Data let(const Node &node) {
    checkCount(node.name, static_cast<int64_t>(node.children.size()), 2, 2);
    const Node &bindings = *node.children[0];
    std::vector<const Node *> list;
    if (bindings.kind == Node::Call && bindings.name == "[") {
      for (const NodePtr &child : bindings.children) list.push_back(child.get());
    } else {
      list.push_back(&bindings);
    }
    // Each Let gets a fresh scope. Pop removes it on return and also when a CalcError unwinds
    // through, so outer names are visible again afterwards. Binding into variables_.back() as each
    // value is computed is what lets later values see earlier ones.
    variables_.emplace_back();
    struct Pop {
      std::vector<std::map<std::string, Data>> &scopes;
      ~Pop() { scopes.pop_back(); }
    } pop{variables_};
    for (const Node *binding : list) {
      if (binding->kind != Node::Binary || binding->name != "=" || binding->children[0]->kind != Node::Name)
        throw CalcError{error::kOperandExpected, "Let takes name = value"};
      Data value = evaluate(*binding->children[1]);
      // A name bound twice in one Let keeps the later value.
      variables_.back()[lowerAscii(binding->children[0]->name)] = std::move(value);
    }
    return evaluate(*node.children[1]);
  }

  // SetPrecision(expression; digits): quotients and inexact powers inside
  // keep that many digits after the point, 16 to 400.
  Data setPrecision(const Node &node) {
    checkCount(node.name, static_cast<int64_t>(node.children.size()), 2, 2);
    const int64_t digits = evaluate(*node.children[1]).decimalValue().toInt64();
    const int32_t outer = precision_;
    // Digits outside the range are clamped: SetPrecision(1/3; 5) still uses kDefaultPrecision, and
    // a huge count stops at kMaxDigits. Restore puts the outer precision back even on error, so a
    // nested call affects only its own expression.
    precision_ = static_cast<int32_t>(std::clamp<int64_t>(digits, kDefaultPrecision, kMaxDigits));
    struct Restore {
      int32_t &precision;
      int32_t saved;
      ~Restore() { precision = saved; }
    } restore{precision_, outer};
    return evaluate(*node.children[0]);
  }

  // FileMaker hands the plug-in an argument vector, an empty result and the
  // environment, and takes the returned code as the calculation's error.
  Data callExternal(const RegisteredFunction &function, const std::vector<Data> &args) {
    DataVector vector;
    // The vector holds pointers into args, which outlives the callback, so the argument values are
    // not copied for the plug-in.
    for (const Data &arg : args) vector.items.push_back(&arg);
    Data result;
    const FMError code =
        function.callback(function.functionId, handle(&env_), handle(&vector), handle(&result));
    // A nonzero code ends the whole calculation with that code, and the partly filled result is
    // dropped.
    if (code != 0) throw CalcError{code, function.name + " answered error " + std::to_string(code)};
    return result;
  }

  Data unary(const Node &node) {
    const Data operand = evaluate(*node.children[0]);
    // not yields 1 for a false operand and 0 for a true one; every other unary operator is
    // negation.
    if (node.name == "not") return numberData(operand.isTrue() ? 0 : 1);
    return numberData(-operand.decimalValue());
  }

  Data binary(const Node &node) {
    const std::string &op = node.name;
    // When the left side decides the answer, the right side is never evaluated, so a plug-in call
    // there does not run.
    if (op == "and" || op == "or") {
      const bool left = evaluate(*node.children[0]).isTrue();
      if (op == "and" && !left) return numberData(0);
      if (op == "or" && left) return numberData(1);
      return numberData(evaluate(*node.children[1]).isTrue() ? 1 : 0);
    }
    const Data left = evaluate(*node.children[0]);
    const Data right = evaluate(*node.children[1]);
    // Both sides are evaluated for xor and every operator below.
    if (op == "xor") return numberData(left.isTrue() != right.isTrue() ? 1 : 0);
    if (op == "&") {
      Text joined = left.asText();
      joined.append(right.asText());
      Data out;
      out.setText(std::move(joined));
      return out;
    }
    if (op == "+" || op == "-" || op == "*" || op == "/" || op == "^") return arithmetic(op, left, right);
    // Any operator not handled above is a comparison.
    return numberData(compare(op, left, right) ? 1 : 0);
  }

  Data arithmetic(const std::string &op, const Data &left, const Data &right) const {
    const Decimal value = calculate(op, left.decimalValue(), right.decimalValue(), precision_);
    // A date, time or timestamp moved by a number keeps its type.
    Data out;
    const bool moment =
        left.type() == kDTDate || left.type() == kDTTime || left.type() == kDTTimeStamp;
    // Only a date, time or timestamp on the left with a plain number on the right keeps its type:
    // for a date plus 1, the sum goes back through setDate as a day number. A number plus a date,
    // or a date minus a date, gives a plain number.
    if ((op == "+" || op == "-") && moment && right.type() == kDTNumber) {
      if (left.type() == kDTDate) {
        out.setDate(FixedPoint(value, 0).asLong());
      } else if (left.type() == kDTTime) {
        out.setTime(value.toDouble());
      } else {
        DateTime stamp;
        stamp.setSecondsSinceEpoch(value.toDouble());
        out.setTimestamp(stamp);
      }
      return out;
    }
    out.setNumber(value);
    return out;
  }

  static bool compare(const std::string &op, const Data &left, const Data &right) {
    int order;
    // Numbers are compared as numbers when at least one side has a numeric type and both sides
    // read as numbers, so the number 10 against the text "9" is greater. Two texts always compare
    // as text, so "10" < "9", after ASCII letters are folded so that "abc" = "ABC".
    const bool leftNumber = isNumeric(left) || parseLenientNumber(left.asText().units()).has_value();
    const bool rightNumber = isNumeric(right) || parseLenientNumber(right.asText().units()).has_value();
    if ((isNumeric(left) || isNumeric(right)) && leftNumber && rightNumber) {
      const std::partial_ordering numbers = left.decimalValue() <=> right.decimalValue();
      order = numbers < 0 ? -1 : (numbers > 0 ? 1 : 0);
    } else {
      const std::u16string a = foldCase(left.asText().units()), b = foldCase(right.asText().units());
      order = a < b ? -1 : (a > b ? 1 : 0);
    }
    if (op == "=") return order == 0;
    if (op == "<>") return order != 0;
    if (op == "<") return order < 0;
    if (op == ">") return order > 0;
    if (op == "<=") return order <= 0;
    // The remaining operator is >=.
    return order >= 0;
  }

  const ExprEnv &env_;
  int32_t precision_ = kDefaultPrecision; // digits after the point of quotients
  std::vector<std::map<std::string, Data>> variables_; // Let's scopes, innermost last
};

} // namespace

// Every failure from the parser, the evaluator or a plug-in's code arrives as an exception and
// becomes a return code here. result is assigned only after evaluation finishes, so it is left
// untouched on failure.
int16_t evaluateCalculation(const ExprEnv &env, std::u16string_view source, Data &result,
                            std::string *reason) {
  auto failed = [&](int16_t code, std::string words) {
    if (reason != nullptr) *reason = std::move(words);
    return code;
  };
  // An environment not bound to a file is refused before any parsing.
  if (!env.bound) return failed(error::kNoFileOpen, "no file is open");
  try {
    const NodePtr tree = parseCalculation(source);
    // A new Evaluator for each calculation, so precision and Let scopes never carry over from one
    // to the next.
    result = Evaluator(env).evaluate(*tree);
    return error::kNone;
  } catch (const CalcError &failure) {
    return failed(failure.code, failure.detail);
  } catch (const std::bad_alloc &) {
    return failed(error::kCalculation, "out of memory");
  } catch (const std::exception &fault) {
    return failed(error::kCalculation, fault.what());
  }
}

} // namespace fmhost
