/*
 * Writes JSON with a per-key choice between one line and one item per line. Scalars go through
 * nlohmann's compact dump. oneLine writes any value on a single line. laidOut expands an object,
 * or lists an array, only when the key naming it is in the layout's sets, and passes the same
 * layout down at every depth.
 */
#include "tool/json_layout.h"

namespace {

using Json = nlohmann::ordered_json;

std::string scalar(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string quoted(const std::string& key) {
    return scalar(Json(key));
}

// Builds containers by hand because the compact dump writes "," and ":" without the spaces this
// layout puts after them.
std::string oneLine(const Json& value) {
    if (value.is_object()) {
        std::string out = "{";
        for (auto member = value.begin(); member != value.end(); ++member) {
            if (member != value.begin()) out += ", ";
            out += quoted(member.key()) + ": " + oneLine(member.value());
        }
        return out + "}";
    }
    if (value.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += (i == 0 ? "" : ", ") + oneLine(value[i]);
        }
        return out + "]";
    }
    return scalar(value);
}

std::string laidOut(const Json& value, bool expanded, bool listed, const JsonLayout& layout,
                    const std::string& indent) {
    const std::string inner = indent + "  ";
    // An empty object or array falls through to oneLine and prints as {} or [].
    if (expanded && value.is_object() && !value.empty()) {
        std::string out = "{\n";
        for (auto member = value.begin(); member != value.end(); ++member) {
            if (member != value.begin()) out += ",\n";
            out += inner + quoted(member.key()) + ": " +
                   laidOut(member.value(), layout.expandedObjects.contains(member.key()),
                           layout.listedArrays.contains(member.key()), layout, inner);
        }
        return out + "\n" + indent + "}";
    }
    if (listed && value.is_array() && !value.empty()) {
        std::string out = "[\n";
        for (std::size_t i = 0; i < value.size(); ++i) {
            // Array elements always go through oneLine, so an object inside a listed array never
            // expands.
            out += (i == 0 ? "" : ",\n") + inner + oneLine(value[i]);
        }
        return out + "\n" + indent + "]";
    }
    return oneLine(value);
}

}  // namespace

std::string layOutJson(const Json& value, const JsonLayout& layout) {
    // The root is expanded unconditionally, whatever the layout says; the text ends with a
    // newline.
    return laidOut(value, true, false, layout, "") + "\n";
}
