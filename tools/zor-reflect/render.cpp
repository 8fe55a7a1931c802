#include "render.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "modifiers.h"
#include "text.h"

namespace zor_reflect {

std::string itemValue(const Item& item, bool json) {
  bool boolean = item.kind == Item::Exists || item.kind == Item::Bool;
  if (!item.present) return json ? "null" : item.note.empty() ? "(none)" : "(" + plainText(item.note) + ")";
  if (item.number && json) return item.value;
  if (boolean) return json ? (item.value.empty() ? "false" : "true") : (item.value.empty() ? "no" : "yes");
  return json ? jsonString(item.value) : plainText(item.value);
}

namespace {

// "public static final": the access and the modifiers a JNI caller cares for.
std::string modifiersOf(const Member& row) { return modifiersText(row.modifiers, row.kind != Member::Field); }

// A row's modifiers besides its access, as the items of a JSON array.
std::string modifiersJson(const Member& row) {
  std::string out;
  for (const std::string& word : modifierWords(row.modifiers, row.kind != Member::Field)) {
    out += (out.empty() ? "\"" : ", \"") + word + "\"";
  }
  return out;
}

}  // namespace

// The JSON members of one row, without braces.
std::string rowJson(const Member& row) {
  // The same keys for every kind: type is the field type or the return type
  // (V for a constructor), and a constructor is never static.
  return std::string("\"kind\": \"") + row.kindWord() + "\", \"name\": " + jsonString(row.name) +
         ", \"descriptor\": " + jsonString(row.descriptor()) + ", \"type\": " + jsonString(row.type()) +
         ", \"static\": " + (row.isStatic() ? "true" : "false") +
         ", \"declaringClass\": " + jsonString(row.declaringClass) + ", \"access\": \"" + accessWord(row.modifiers) +
         "\", \"modifiers\": [" + modifiersJson(row) + "]";
}

std::string itemsJson(const Answer& answer) {
  std::string out;
  for (const Item& item : answer.items) {
    if (!out.empty()) out += ", ";
    out += jsonString(item.key) + ": " + itemValue(item, true);
  }
  return out;
}

// The answer as zor-reflect prints it for one question.
std::string render(const Answer& answer, bool json) {
  std::string out;
  if (!answer.listing || answer.rows.empty()) {
    if (json) return "{" + itemsJson(answer) + "}\n";
    for (const Item& item : answer.items) out += item.key + ": " + itemValue(item, false) + "\n";
    return out;
  }
  if (json) {
    for (const Member& row : answer.rows) out += "{\"class\": " + jsonString(answer.items[0].value) + ", " + rowJson(row) + "}\n";
    return out;
  }
  // A table as javap's listing would have it, one member a line.
  std::vector<std::vector<std::string>> cells{{"kind", "modifiers", "name", "descriptor", "type", "declared in"}};
  for (const Member& row : answer.rows) {
    cells.push_back({row.kindWord(), modifiersOf(row), plainText(row.name), plainText(row.descriptor()),
                     plainText(row.type()), plainText(row.declaringClass)});
  }
  std::vector<size_t> widths(cells[0].size(), 0);
  for (const auto& line : cells) {
    for (size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
  }
  for (const auto& line : cells) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i) {
      text += line[i];
      if (i + 1 < line.size()) text += std::string(widths[i] - line[i].size() + 2, ' ');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out += text + "\n";
  }
  return out;
}

// The answer on one line, as a batch prints it.
std::string renderLine(const Answer& answer, bool json) {
  if (json) {
    std::string out = "{" + itemsJson(answer);
    if (answer.listing) {
      out += ", \"members\": [";
      for (size_t i = 0; i < answer.rows.size(); ++i) out += (i > 0 ? ", {" : "{") + rowJson(answer.rows[i]) + "}";
      out += "]";
    }
    return out + "}\n";
  }
  std::string out;
  for (const Item& item : answer.items) {
    out += (out.empty() ? "" : "\t") + item.key + ": " + itemValue(item, false);
  }
  for (const Member& row : answer.rows) {
    std::string modifiers = modifiersOf(row);
    std::replace(modifiers.begin(), modifiers.end(), ' ', ',');
    out += std::string("\tmember: ") + row.kindWord() +
           (row.kind == Member::Constructor ? "" : row.isStatic() ? " static" : " instance") + " " +
           plainText(row.name) + " " + plainText(row.descriptor()) + " " + plainText(row.declaringClass) + " " +
           modifiers;
  }
  return out + "\n";
}

}  // namespace zor_reflect
