// JSON text laid out for people and line tools alike: nlohmann-json writes either everything on
// one line or every value on its own line; `saverpack inspect --json` keeps each slot, each data
// file and each small record on one line, so a slot is one line to grep and a field like
// "packageEnd" sits alone on its line for sed.
#pragma once

#include <set>
#include <string>

#include <nlohmann/json.hpp>

struct JsonLayout {
    std::set<std::string> expandedObjects;  // members one per line; every other object on one line
    std::set<std::string> listedArrays;     // elements one per line; every other array on one line
};

// The value with two spaces of indent per level, ", " and ": " between items on one line, and
// strings escaped as RFC 8259 requires (a byte sequence that is not UTF-8 becomes U+FFFD, it never
// throws). The root object is always expanded; keys name the members the layout applies to, at
// any depth.
std::string layOutJson(const nlohmann::ordered_json& value, const JsonLayout& layout);
