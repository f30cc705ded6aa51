#include "tool/manifest_file.h"

// toml++ 3.3 (Debian 12) on malformed manifests, as fuzzing found:
// - its horizontal-whitespace lookup runs into a spot it marks unreachable for most non-ASCII
//   letters (U+00A1 to U+0499, for one) outside a string: undefined behaviour in every build.
//   The manifest is screened for them first (screenManifest), and the macro, redefined before
//   the library sees it (its header guards itself), ends the tool should a path remain, instead
//   of running on into whatever code follows.
// - its parser asserts what it expects next ("[[@]]", "1979-05-27Tx"); built with NDEBUG by
//   clang such an assertion becomes an assumption the optimiser may build on. It is checked by
//   the code that follows in any case, so it makes no assumption here, as in a GCC build.
#include <toml++/impl/preprocessor.h>
#include <cstdlib>
#undef TOML_UNREACHABLE
#define TOML_UNREACHABLE std::abort()
#undef TOML_ASSERT_ASSUME
#define TOML_ASSERT_ASSUME(expr) static_cast<void>(0)
#include <toml++/toml.h>

#include <set>

#include "tool/file_bytes.h"

namespace {

using Progress = std::function<void(const std::string&)>;

// Every lookup reports its own problem with the key's place, so a typo never passes silently.
class TableReader {
  public:
    TableReader(const toml::table& table, std::string place, std::vector<std::string>& problems)
        : table_(table), place_(std::move(place)), problems_(problems) {}

    const toml::node* find(std::string_view key) {
        used_.insert(std::string(key));
        return table_.get(key);
    }

    void flag(std::string_view key, std::uint8_t& out) {
        const toml::node* node = find(key);
        if (node == nullptr) return;
        if (auto value = node->value_exact<bool>()) {
            out = *value ? 1 : 0;
        } else if (auto number = node->value_exact<std::int64_t>();
                   number && *number >= 0 && *number <= 255) {
            out = static_cast<std::uint8_t>(*number);
        } else {
            fail(key, "must be true, false or a number from 0 to 255");
        }
    }

    template <typename Int>
    bool integer(std::string_view key, Int& out, std::int64_t low, std::int64_t high) {
        const toml::node* node = find(key);
        if (node == nullptr) return false;
        auto number = node->value_exact<std::int64_t>();
        if (!number || *number < low || *number > high) {
            fail(key, "must be a whole number from " + std::to_string(low) + " to " +
                          std::to_string(high));
            return false;
        }
        out = static_cast<Int>(*number);
        return true;
    }

    bool text(std::string_view key, std::string& out) {
        const toml::node* node = find(key);
        if (node == nullptr) return false;
        auto value = node->value_exact<std::string>();
        if (!value) {
            fail(key, "must be a string");
            return false;
        }
        out = *value;
        return true;
    }

    void storage(StorageChoice& choice) {
        std::string value;
        if (text("storage", value)) {
            if (value == "auto")
                choice.storage = Storage::Auto;
            else if (value == "stored")
                choice.storage = Storage::Stored;
            else if (value == "imploded")
                choice.storage = Storage::Imploded;
            else
                fail("storage", "must be \"auto\", \"stored\" or \"imploded\"");
        }
        if (text("literalMode", value)) {
            if (value == "binary")
                choice.literalMode = dcl::LiteralMode::Binary;
            else if (value == "ascii")
                choice.literalMode = dcl::LiteralMode::Ascii;
            else
                fail("literalMode", "must be \"binary\" or \"ascii\"");
        }
        unsigned dictionary = 0;
        if (integer("dictionary", dictionary, 1024, 4096)) {
            if (dictionary != 1024 && dictionary != 2048 && dictionary != 4096) {
                fail("dictionary", "must be 1024, 2048 or 4096");
            } else {
                choice.dictionaryBytes = dictionary;
            }
        }
    }

    void fail(std::string_view key, const std::string& text) {
        problems_.push_back(place_ + (place_.empty() ? "" : " ") + std::string(key) + " " + text);
    }

    // Keys nobody asked for are typos or features this tool lacks.
    void rejectUnknownKeys() {
        for (const auto& [key, node] : table_) {
            if (!used_.contains(std::string(key.str()))) {
                problems_.push_back(place_ + (place_.empty() ? "" : " ") + "unknown key \"" +
                                    std::string(key.str()) + "\"");
            }
        }
    }

  private:
    const toml::table& table_;
    std::string place_;
    std::vector<std::string>& problems_;
    std::set<std::string> used_;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "YYYY-MM-DD" ends just before position end.
bool dateEndsAt(std::string_view text, std::size_t end) {
    if (end < 10) return false;
    const std::string_view date = text.substr(end - 10, 10);
    for (std::size_t i = 0; i < 10; ++i) {
        if ((i == 4 || i == 7) ? date[i] != '-' : !isDigit(date[i])) return false;
    }
    return true;
}

// After a backslash in a string the parser looks past spaces and line ends (a line-ending
// backslash) and asks whether the next character is whitespace: for one beyond ASCII, toml++ 3.3
// reaches its "unreachable" branch. No escape starts with such a character.
bool backslashBeforeNonAscii(std::string_view text, std::size_t backslash) {
    std::size_t i = backslash + 1;
    while (i < text.size() && std::string_view(" \t\r\n").find(text[i]) != std::string_view::npos)
        ++i;
    return i < text.size() && static_cast<unsigned char>(text[i]) >= 0x80;
}

constexpr const char* kBackslashProblem =
    "a backslash in a string comes before a character beyond ASCII, which starts no escape";

// What toml++ 3.3 cannot take safely (see the top of this file), outside strings and comments:
// a character beyond ASCII, which TOML allows only inside them anyway, and a date followed by
// "T" and no time. Returns the line (from 1) of the first such place with the problem, or 0.
std::size_t screenManifest(std::string_view text, std::string& problem) {
    enum class State { Outside, Comment, Basic, Literal, MultiBasic, MultiLiteral };
    State state = State::Outside;
    std::size_t line = 1;
    // A quote opens a string only where a key or a value begins. In a key: at the start of a line
    // or after one of "[,{." ("a.'b' = 1"). In a value (after the line's first "=", or in an
    // array): after a space, or after "=[,{" that follow no bare word; a quote inside a bare word
    // ("3.'x'", "-='x'", "9['x'", "1979-0'x'") is read by the parser as more of that word. (So in
    // "[1,'x']" or "{a='x'}" the string needs a space before it; no manifest needs either.)
    char previous = '\n';
    bool inValue = false;        // after the line's first "=" or inside an array
    bool bareWord = false;       // in a value, the last character continued a bare word
    std::size_t arrayDepth = 0;  // arrays of values may span lines
    const auto at = [&text](std::size_t i, std::string_view what) {
        return text.substr(i, what.size()) == what;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (state) {
            case State::Outside: {
                const bool opens =
                    inValue ? !bareWord
                            : std::string_view("\n[,{.").find(previous) != std::string_view::npos;
                if (!inValue) {
                    if (c == '=') inValue = true;
                } else if (c == ' ' || c == '\t' || c == '\r') {
                    bareWord = false;
                } else if (c != '"' && c != '\'' &&
                           std::string_view("[,{]}").find(c) == std::string_view::npos) {
                    bareWord = true;  // and "[,{]}" right after a bare word stay in it ("9['x'")
                }
                if (c == '[' && inValue) ++arrayDepth;
                if (c == ']' && arrayDepth > 0) --arrayDepth;
                if (c == '#') {
                    state = State::Comment;
                } else if (opens && at(i, "\"\"\"")) {
                    state = State::MultiBasic;
                    i += 2;
                } else if (opens && c == '"') {
                    state = State::Basic;
                } else if (opens && at(i, "'''")) {
                    state = State::MultiLiteral;
                    i += 2;
                } else if (opens && c == '\'') {
                    state = State::Literal;
                } else if (static_cast<unsigned char>(c) >= 0x80) {
                    problem = "characters beyond ASCII belong only inside strings and comments";
                    return line;
                } else if ((c == 'T' || c == 't') && dateEndsAt(text, i) &&
                           (i + 1 >= text.size() || !isDigit(text[i + 1]))) {
                    problem = "a date and time needs the time right after its T";
                    return line;
                }
                if (c != ' ' && c != '\t' && c != '\r') previous = c;
                break;
            }
            case State::Comment:
                if (c == '\n') state = State::Outside;
                break;
            case State::Basic:
                if (c == '\\' && backslashBeforeNonAscii(text, i)) {
                    problem = kBackslashProblem;
                    return line;
                }
                if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
                    ++i;
                } else if (c == '"' || c == '\n') {
                    state = State::Outside;
                }
                break;
            case State::Literal:
                if (c == '\'' || c == '\n') state = State::Outside;
                break;
            case State::MultiBasic:
                if (c == '\\' && backslashBeforeNonAscii(text, i)) {
                    problem = kBackslashProblem;
                    return line;
                }
                if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
                    ++i;
                } else if (at(i, "\"\"\"")) {
                    state = State::Outside;
                    i += 2;
                    while (i + 1 < text.size() && text[i + 1] == '"') ++i;  // quotes at the end
                }
                break;
            case State::MultiLiteral:
                if (at(i, "'''")) {
                    state = State::Outside;
                    i += 2;
                    while (i + 1 < text.size() && text[i + 1] == '\'') ++i;
                }
                break;
        }
        if (state != State::Outside) previous = '"';  // after a string: not a place for another
        if (c == '\n') {
            ++line;
            if (state == State::Outside) previous = '\n';
            inValue = arrayDepth > 0;
            bareWord = false;
        }
    }
    return 0;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

bool readSaverData(const toml::table& table, const std::string& place,
                   const std::filesystem::path& base, SaverDataInput& data,
                   std::vector<std::string>& problems, const ManifestFileAccess& access) {
    TableReader reader(table, place, problems);
    const std::size_t before = problems.size();
    std::string folder, settings, previewCopy;
    const bool hasFolder = reader.text("folder", folder);  // none: a saver without data files
    const bool hasSettings = reader.text("settings", settings);
    reader.integer("firstDataFileMode", data.firstDataFileMode, INT32_MIN, INT32_MAX);
    const bool hasPreviewCopy = reader.text("previewCopy", previewCopy);
    std::vector<std::string> copies;
    if (const toml::node* node = reader.find("copies")) {
        const toml::array* array = node->as_array();
        bool ok = array != nullptr;
        if (ok) {
            for (const toml::node& item : *array) {
                auto value = item.value_exact<std::string>();
                if (!value)
                    ok = false;
                else
                    copies.push_back(*value);
            }
        }
        if (!ok) reader.fail("copies", "must be a list of strings");
    }
    reader.storage(data.storage);
    reader.rejectUnknownKeys();
    if (problems.size() != before) return false;

    std::string error;
    if (hasSettings &&
        !access.readFile(base / std::filesystem::u8path(settings), data.settings, error)) {
        problems.push_back(place + " settings: " + error);
        return false;
    }
    std::vector<DataFileInput> files;
    if (hasFolder && !access.readFolder(base / std::filesystem::u8path(folder), files, error)) {
        problems.push_back(place + " folder: " + error);
        return false;
    }
    if (hasPreviewCopy) {
        data.files.push_back({previewCopy, {}, true});
        data.firstDataFileMode = 3;
    }
    for (DataFileInput& file : files) data.files.push_back(std::move(file));
    for (const std::string& copy : copies) data.files.push_back({copy, {}, true});
    return true;
}

bool readSlot(const toml::table& table, std::size_t slot, const std::filesystem::path& base,
              SlotInput& input, std::vector<std::string>& problems, const Progress& progress,
              const ManifestFileAccess& access) {
    const std::string place = "[slots." + std::to_string(slot) + "]";
    TableReader reader(table, place, problems);
    const std::size_t before = problems.size();
    std::string file;
    const bool hasFile = reader.text("file", file);
    const bool hasName = reader.text("name", input.name);
    if (!reader.integer("kind", input.kind, INT32_MIN, INT32_MAX) &&
        reader.find("kind") == nullptr) {
        reader.fail("kind", "is missing");
    }
    reader.storage(input.storage);
    const toml::node* saverData = reader.find("saverData");
    reader.rejectUnknownKeys();
    if (problems.size() != before) return false;

    if (hasFile == (saverData != nullptr)) {
        problems.push_back(
            place + (slot == kSlotSaverData ? " needs either file or saverData" : " needs file"));
        return false;
    }
    if (saverData != nullptr) {
        if (slot != kSlotSaverData || !saverData->is_table()) {
            problems.push_back(place + " saverData belongs in [slots.8.saverData]");
            return false;
        }
        if (!hasName) {
            problems.push_back(place + " name is missing (the saver data file's name)");
            return false;
        }
        SaverDataInput data;
        if (!readSaverData(*saverData->as_table(), "[slots.8.saverData]", base, data, problems,
                           access)) {
            return false;
        }
        std::string error;
        if (!buildSaverDataFile(data, input.bytes, error, progress)) {
            for (std::size_t at = 0; at != std::string::npos;) {
                const std::size_t end = error.find('\n', at);
                problems.push_back("[slots.8.saverData] " + error.substr(at, end - at));
                at = end == std::string::npos ? end : end + 1;
            }
            return false;
        }
        return true;
    }
    const std::filesystem::path path = base / std::filesystem::u8path(file);
    if (!hasName) input.name = utf8Of(path.filename());
    std::string error;
    if (!access.readFile(path, input.bytes, error)) {
        problems.push_back(place + " file: " + error);
        return false;
    }
    return true;
}

// [installer]: the icon file and the version texts; their values are judged when the installer
// is built, so that a library caller's manifest gets the same refusals.
void readInstallerIdentity(const toml::table& table, const std::filesystem::path& base,
                           InstallerIdentity& identity, std::vector<std::string>& problems,
                           const ManifestFileAccess& access) {
    TableReader reader(table, "[installer]", problems);
    const std::size_t before = problems.size();
    std::string icon;
    const bool hasIcon = reader.text("icon", icon);
    const auto optionalText = [&reader](std::string_view key, std::optional<std::string>& out) {
        std::string value;
        if (reader.text(key, value)) out = value;
    };
    optionalText("productName", identity.productName);
    optionalText("version", identity.version);
    optionalText("company", identity.company);
    optionalText("copyright", identity.copyright);
    optionalText("fileDescription", identity.fileDescription);
    reader.rejectUnknownKeys();
    if (problems.size() != before || !hasIcon) return;
    if (icon.empty()) {
        reader.fail("icon", "is empty; leave it out for the stub's own icon");
        return;
    }
    std::string error;
    if (!access.readFile(base / std::filesystem::u8path(icon), identity.iconBytes, error)) {
        problems.push_back("[installer] icon: " + error);
        return;
    }
    identity.iconFile = icon;
}

}  // namespace

bool parseManifest(std::string_view text, const std::filesystem::path& baseFolder,
                   Manifest& manifest, std::string& error, const Progress& progress,
                   const ManifestFileAccess& access) {
    manifest = Manifest{};
    std::string problem;
    if (const std::size_t line = screenManifest(text, problem); line != 0) {
        error = "manifest line " + std::to_string(line) + ": " + problem;
        return false;
    }
    toml::parse_result parsed = toml::parse(text, std::string_view("manifest"));
    if (!parsed) {
        const auto& failure = parsed.error();
        error = "manifest line " + std::to_string(failure.source().begin.line) + ": " +
                std::string(failure.description());
        return false;
    }
    const toml::table& root = parsed.table();
    std::vector<std::string> problems;
    TableReader reader(root, "", problems);
    reader.integer("installMode", manifest.installMode, 0, 255);
    reader.flag("hasLicense", manifest.hasLicense);
    reader.flag("hasPostInstallFile", manifest.hasPostInstallFile);
    reader.flag("carriesFlashInstaller", manifest.carriesFlashInstaller);
    reader.integer("flashAXInstallerVersion", manifest.flashAXInstallerVersion, 0, 255);
    reader.flag("offerControlPanel", manifest.offerControlPanel);
    if (!reader.text("saverName", manifest.saverName) && reader.find("saverName") == nullptr) {
        reader.fail("saverName", "is missing");
    }
    const toml::node* slots = reader.find("slots");
    const toml::node* installer = reader.find("installer");
    reader.rejectUnknownKeys();
    if (installer != nullptr) {
        if (!installer->is_table()) {
            problems.push_back("installer must be a table: [installer]");
        } else {
            readInstallerIdentity(*installer->as_table(), baseFolder, manifest.installer, problems,
                                  access);
        }
    }

    if (slots != nullptr) {
        if (!slots->is_table()) {
            problems.push_back("slots must be tables: [slots.1] to [slots.10]");
        } else {
            for (const auto& [key, node] : *slots->as_table()) {
                const std::string name(key.str());
                std::size_t slot = 0;
                const bool numeric = !name.empty() && name.size() <= 2 &&
                                     name.find_first_not_of("0123456789") == std::string::npos;
                if (numeric) slot = std::stoul(name);
                if (!numeric || slot < 1 || slot >= kSlotCount || !node.is_table()) {
                    problems.push_back("[slots." + name +
                                       "] is not a slot; slots are [slots.1] to [slots.10]");
                    continue;
                }
                SlotInput input;
                if (readSlot(*node.as_table(), slot, baseFolder, input, problems, progress,
                             access)) {
                    manifest.slots[slot] = std::move(input);
                }
            }
        }
    }
    if (!problems.empty()) {
        error = joined(problems);
        return false;
    }
    return true;
}

bool loadManifest(const std::filesystem::path& path, Manifest& manifest, std::string& error,
                  const Progress& progress) {
    std::vector<std::uint8_t> bytes;
    if (!readFileBytes(path, bytes, error)) return false;
    const std::string text(bytes.begin(), bytes.end());
    return parseManifest(text, path.parent_path(), manifest, error, progress);
}
