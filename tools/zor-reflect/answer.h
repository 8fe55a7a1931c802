// An answer as data: its keys and, for a members question, its rows. Made by
// the questions (ask.h), written by the renderers (render.h).
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "member.h"

namespace zor_reflect {

// One key of an answer.
struct Item {
  // Echo: what was asked. Exists: yes/no, no means not found. Bool: yes/no or
  // absent. Text: a text or absent. Extra: a text told for information only.
  enum Kind { Echo, Exists, Bool, Text, Extra } kind;

  Item(Kind k, std::string itemKey, bool isPresent, std::string itemValue, bool isNumber = false)
      : kind(k), key(std::move(itemKey)), present(isPresent), value(std::move(itemValue)), number(isNumber) {}

  std::string key;
  bool present;
  std::string value;    // modified UTF-8; "1" or "" for Exists and Bool
  bool number = false;  // a value that is a number: in JSON without quotes
  std::string note;     // what an absent Text says in text instead of "(none)"
};

struct Answer {
  std::vector<Item> items;
  bool listing = false;  // a members answer: the rows below
  std::vector<Member> rows;

  void echo(const char* key, const std::string& value) { items.push_back({Item::Echo, key, true, value}); }
  void exists(const char* key, bool value) { items.push_back({Item::Exists, key, true, value ? "1" : ""}); }
  void flag(const char* key, bool present, bool value) {
    items.push_back({Item::Bool, key, present, value ? "1" : ""});
  }
  void text(const char* key, bool present, const std::string& value) {
    items.push_back({Item::Text, key, present, value});
  }
  // Takes a text the helper allocated, or null for no answer, and gives it back.
  // (Defined with the questions, which get such texts from cJBReflUtil.)
  void owned(const char* key, char* value, Item::Kind kind = Item::Text);
  void absent(std::initializer_list<const char*> keys) {
    for (const char* key : keys) items.push_back({Item::Text, key, false, ""});
  }

  bool complete() const {
    for (const Item& item : items) {
      if (item.kind == Item::Exists && item.value.empty()) return false;
      if ((item.kind == Item::Bool || item.kind == Item::Text) && !item.present) return false;
    }
    return !listing || !rows.empty();
  }
};

}  // namespace zor_reflect
