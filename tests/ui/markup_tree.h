// Reads the markup the screens write back into a tree, so tests ask for
// elements by selector and compare texts, classes and attributes instead of
// matching raw strings. Parsing also checks that every tag is closed in
// order: a stray or missing close tag fails the test that parsed it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvalith::testing {

struct Node {
  std::string tag;   // lower case; "" for a text node
  std::string text;  // text nodes only, entities decoded
  std::vector<std::pair<std::string, std::string>> attrs;  // decoded values
  std::vector<Node> children;

  bool has(std::string_view attr) const;
  std::string attr(std::string_view name) const;  // "" when absent
  bool hasClass(std::string_view cls) const;
  // All text below this node, entities decoded.
  std::string textContent() const;
  // Element children only, in order.
  std::vector<const Node*> elements() const;

  // Elements below this node matching a selector: compounds of tag, .class,
  // #id, [attr] and [attr=value], joined by spaces (descendant) or " > "
  // (child). Document order.
  std::vector<const Node*> all(std::string_view selector) const;
  // The first match; fails the test and answers an empty node when none.
  const Node& one(std::string_view selector) const;
};

// Parses a fragment; the answer is a root node (tag "#root") holding it.
Node parseMarkup(std::string_view html);

}  // namespace orvalith::testing
