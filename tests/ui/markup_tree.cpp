/*
 * Parses a markup fragment into a tree of Node values and answers CSS-like selector queries over
 * it for UI tests. parseMarkup reads the input once, keeping a stack of pointers to the open
 * elements; each text run becomes a text node (empty tag) with entities decoded. Malformed input
 * is reported through non-fatal gtest failures, and parsing goes on or returns the tree built so
 * far. Queries go from parseSelector to collect, which walks elements depth first with their
 * ancestor path, and on to matchesAt, which matches compounds from last to first up that path.
 */
#include "tests/ui/markup_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "platform/test/fake_document.h"

namespace orvalith::testing {

namespace {

// Tags that never take a close tag: parseMarkup does not push them on the open stack, so "<br>"
// needs no "</br>".
bool isVoid(std::string_view tag) {
  static constexpr std::string_view VOID_TAGS[] = {"img", "br", "hr", "input", "meta", "link", "source", "wbr"};
  return std::find(std::begin(VOID_TAGS), std::end(VOID_TAGS), tag) != std::end(VOID_TAGS);
}

// The cast to unsigned char is needed because isalnum on a negative char, such as a byte above
// 127, is undefined.
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_'; }

// Only the six listed entities are replaced; any other '&' sequence is copied byte by byte, so
// "a&lt;b&x" gives "a<b&x".
std::string decode(std::string_view s) {
  static constexpr std::pair<std::string_view, std::string_view> ENTITIES[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", "\u00a0"}};
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    bool replaced = false;
    if (s[i] == '&') {
      for (const auto& [entity, ch] : ENTITIES) {
        // substr stops at the end of the input, so a cut-off "&am" at the end just fails to
        // compare equal and is copied as is.
        if (s.substr(i, entity.size()) == entity) {
          out += ch;
          i += entity.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += s[i++];
  }
  return out;
}

// One step of a selector, such as "div.pill.gold" or "[data-arg=kael]"; all of its parts must hold
// at the same node.
struct Compound {
  std::string tag;
  std::string id;
  std::vector<std::string> classes;
  std::vector<std::pair<std::string, std::string>> attrs;  // value "\x01" means: only present
  bool child = false;  // joined to the previous compound by " > "

  // Text nodes never match; an empty tag or id means any, and an absent id attribute reads as "",
  // so it fails any required id.
  bool matches(const Node& n) const {
    if (n.tag.empty()) return false;
    if (!tag.empty() && n.tag != tag) return false;
    if (!id.empty() && n.attr("id") != id) return false;
    for (const std::string& c : classes) {
      if (!n.hasClass(c)) return false;
    }
    for (const auto& [name, value] : attrs) {
      if (!n.has(name)) return false;
      if (value != "\x01" && n.attr(name) != value) return false;
    }
    return true;
  }
};

// Splits on spaces and '>', and a '>' marks only the next compound as a child step, so ".a > b c"
// gives three compounds with child set on "b" alone.
std::vector<Compound> parseSelector(std::string_view sel) {
  std::vector<Compound> out;
  bool child = false;
  std::size_t i = 0;
  while (i < sel.size()) {
    if (sel[i] == ' ') {
      ++i;
      continue;
    }
    if (sel[i] == '>') {
      child = true;
      ++i;
      continue;
    }
    Compound c;
    c.child = child;
    child = false;
    while (i < sel.size() && sel[i] != ' ' && sel[i] != '>') {
      const char kind = sel[i];
      if (kind == '[') {
        // A bracket is read up to the next ']', so its value may hold '.', '#' or spaces; a value
        // starting with '"' loses its first and last characters.
        const std::size_t close = sel.find(']', i);
        const std::string_view inner = sel.substr(i + 1, close - i - 1);
        const std::size_t eq = inner.find('=');
        if (eq == std::string_view::npos) {
          c.attrs.emplace_back(std::string(inner), "\x01");
        } else {
          std::string_view v = inner.substr(eq + 1);
          if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
          c.attrs.emplace_back(std::string(inner.substr(0, eq)), std::string(v));
        }
        i = close + 1;
        continue;
      }
      // A part with no '.' or '#' prefix is the tag, and every part's name ends at the first byte
      // that isNameChar rejects.
      const bool marked = kind == '.' || kind == '#';
      std::size_t j = i + (marked ? 1 : 0);
      while (j < sel.size() && isNameChar(sel[j])) ++j;
      const std::string name(sel.substr(i + (marked ? 1 : 0), j - i - (marked ? 1 : 0)));
      if (kind == '.') {
        c.classes.push_back(name);
      } else if (kind == '#') {
        c.id = name;
      } else {
        c.tag = name;
      }
      i = j;
    }
    out.push_back(std::move(c));
  }
  return out;
}

// Matches sel[0..ci] against the ancestor chain ending at path[idx]. A child step needs the direct
// parent; a descendant step tries each ancestor from nearest to farthest and backtracks. For
// ".hero-name span", the span matches first, then any ancestor with class hero-name. path[0] is
// the node the query started from, so it can satisfy an earlier compound, but it is never a
// result.
bool matchesAt(const std::vector<const Node*>& path, std::size_t idx, const std::vector<Compound>& sel,
               std::size_t ci) {
  if (!sel[ci].matches(*path[idx])) return false;
  if (ci == 0) return true;
  if (sel[ci].child) return idx > 0 && matchesAt(path, idx - 1, sel, ci - 1);
  for (std::size_t j = idx; j-- > 0;) {
    if (matchesAt(path, j, sel, ci - 1)) return true;
  }
  return false;
}

// Pre-order, depth first, so results come in document order; path holds the chain to the current
// node and is restored after each child.
void collect(const Node& n, std::vector<const Node*>& path, const std::vector<Compound>& sel,
             std::vector<const Node*>& out) {
  for (const Node& c : n.children) {
    if (c.tag.empty()) continue;
    path.push_back(&c);
    if (matchesAt(path, path.size() - 1, sel, sel.size() - 1)) out.push_back(&c);
    collect(c, path, sel, out);
    path.pop_back();
  }
}

}  // namespace

bool Node::has(std::string_view name) const {
  return std::any_of(attrs.begin(), attrs.end(), [&](const auto& a) { return a.first == name; });
}

// Answers the first pair with that name, and "" for a missing one, so only has can tell an absent
// attribute from an empty one.
std::string Node::attr(std::string_view name) const {
  for (const auto& [k, v] : attrs) {
    if (k == name) return v;
  }
  return {};
}

bool Node::hasClass(std::string_view cls) const {
  // A missing class attribute reaches splitClasses as attr's empty string.
  const std::vector<std::string> list = splitClasses(attr("class"));
  return std::find(list.begin(), list.end(), cls) != list.end();
}

// Joins the text nodes below in document order and adds nothing for tags, so "<b>a</b> b" gives "a
// b".
std::string Node::textContent() const {
  if (tag.empty()) return text;
  std::string out;
  for (const Node& c : children) out += c.textContent();
  return out;
}

std::vector<const Node*> Node::elements() const {
  std::vector<const Node*> out;
  for (const Node& c : children) {
    if (!c.tag.empty()) out.push_back(&c);
  }
  return out;
}

std::vector<const Node*> Node::all(std::string_view selector) const {
  const std::vector<Compound> sel = parseSelector(selector);
  std::vector<const Node*> out;
  // A selector with only spaces or '>' yields no compounds and therefore no matches.
  if (sel.empty()) return out;
  std::vector<const Node*> path{this};
  collect(*this, path, sel, out);
  return out;
}

const Node& Node::one(std::string_view selector) const {
  // On failure this shared empty node is returned, so chained calls still run; a further one on it
  // adds more failures.
  static const Node none;
  const std::vector<const Node*> found = all(selector);
  if (found.empty()) {
    ADD_FAILURE() << "no element matches " << selector;
    return none;
  }
  return *found.front();
}

Node parseMarkup(std::string_view html) {
  Node root;
  root.tag = "#root";
  std::vector<Node*> stack{&root};
  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] != '<') {
      // find gives npos when no '<' follows; min clamps it so the rest of the input becomes the
      // last text node.
      const std::size_t next = std::min(html.find('<', i), html.size());
      Node t;
      t.text = decode(html.substr(i, next - i));
      stack.back()->children.push_back(std::move(t));
      i = next;
      continue;
    }
    const std::size_t end = html.find('>', i);
    if (end == std::string_view::npos) {
      ADD_FAILURE() << "unterminated tag at " << i << " in " << html;
      break;
    }
    if (html[i + 1] == '/') {
      const std::string name(html.substr(i + 2, end - i - 2));
      // A size of 1 means only the root is open, and the root can never be closed; a mismatched
      // close tag is reported and ignored, leaving the stack as it was.
      if (stack.size() == 1 || stack.back()->tag != name) {
        ADD_FAILURE() << "unexpected </" << name << "> at " << i << " (open: " << stack.back()->tag << ") in "
                      << html;
      } else {
        stack.pop_back();
      }
      i = end + 1;
      continue;
    }
    Node e;
    std::size_t j = i + 1;
    while (j < html.size() && isNameChar(html[j])) ++j;
    e.tag = std::string(html.substr(i + 1, j - i - 1));
    bool selfClosed = false;
    // Attributes: name, name="value" (the value may hold '>').
    for (;;) {
      while (j < html.size() && html[j] == ' ') ++j;
      if (j >= html.size()) break;
      if (html[j] == '>') {
        ++j;
        break;
      }
      if (html[j] == '/' && j + 1 < html.size() && html[j + 1] == '>') {
        selfClosed = true;
        j += 2;
        break;
      }
      std::size_t k = j;
      while (k < html.size() && html[k] != '=' && html[k] != ' ' && html[k] != '>' && html[k] != '/') ++k;
      std::string name(html.substr(j, k - j));
      std::string value;
      if (k < html.size() && html[k] == '=') {
        // After reporting a missing opening quote, parsing goes on as if one stood at k + 1.
        if (html[k + 1] != '"') ADD_FAILURE() << "unquoted value of " << name << " in " << html;
        const std::size_t close = html.find('"', k + 2);
        if (close == std::string_view::npos) {
          ADD_FAILURE() << "unterminated value of " << name << " in " << html;
          return root;
        }
        value = decode(html.substr(k + 2, close - k - 2));
        k = close + 1;
      }
      // An empty name, from a stray '=' or '/', is reported and k moves past it, so the loop
      // always advances.
      if (name.empty()) {
        ADD_FAILURE() << "bad attribute at " << j << " in " << html;
        ++k;
      } else {
        e.attrs.emplace_back(std::move(name), std::move(value));
      }
      j = k;
    }
    stack.back()->children.push_back(std::move(e));
    // The address is taken after push_back because the vector may move its elements. Only the
    // deepest open node's children ever grow, and none of its earlier children are still on the
    // stack, so stored pointers stay valid.
    Node* added = &stack.back()->children.back();
    if (!selfClosed && !isVoid(added->tag)) stack.push_back(added);
    i = j;
  }
  // Only the innermost unclosed tag is named, though more may be open.
  if (stack.size() > 1) ADD_FAILURE() << "<" << stack.back()->tag << "> never closed in " << html;
  return root;
}

}  // namespace orvalith::testing
