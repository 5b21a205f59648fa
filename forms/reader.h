#pragma once
// Reads a window description: a tree of `object Name: TClass` ... `end` blocks
// with `Property = value` lines. Knows nothing of widgets.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace forms {

struct DescValue;
using DescItem = std::vector<struct DescProperty>;

struct DescValue {
    enum class Kind { Integer, String, Identifier, Set, Collection };
    Kind kind = Kind::Integer;
    int64_t integer = 0;
    std::string text;                  // String or Identifier
    std::vector<std::string> members;  // Set
    std::vector<DescItem> items;       // Collection
};

struct DescProperty {
    std::string name;  // may be dotted: Font.Height
    DescValue value;
    int line = 0;
};

struct DescObject {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<DescProperty> properties;
    std::vector<DescObject> children;
};

// Raises EReadError naming source and line on any fault.
DescObject ReadDescription(const std::string& text, const std::string& source);

}  // namespace forms
