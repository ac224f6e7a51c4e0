// The parsed form of a calculation. A whole calculation is parsed before any
// of it runs, so a syntax error never lets a plug-in function run first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "objects/decimal.h"

namespace fmhost {

struct Node {
  enum Kind { Number, Text, Name, Call, Unary, Binary };
  explicit Node(Kind nodeKind) : kind(nodeKind) {}

  Kind kind;
  Decimal number;
  std::u16string text;
  std::string name; // name, called function, or operator
  std::vector<std::unique_ptr<Node>> children;
  size_t depth = 1; // levels from this node down to its deepest leaf
};

using NodePtr = std::unique_ptr<Node>;

} // namespace fmhost
