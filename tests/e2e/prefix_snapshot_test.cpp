// The snapshot's reading of Wine's saved registry text and its comparison: every key with its
// parents, values by name and type, and no difference where only Wine's time stamps moved.
#include "tests/e2e/prefix_snapshot.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace e2e {
namespace {

// Wine's saved format doubles each backslash and escapes quotes, so the text read here holds two
// backslashes where a key or value holds one. Reef carries the default value "@", an escaped path,
// a name with quotes and hex data continued after a trailing backslash; Empty has no values and
// must still be read as a key.
const std::string kSaved =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to REGISTRY\\\\Machine\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Coral\\\\Reef] 1797143014\n"
    "#time=1dd8aca7b4bd20a\n"
    "@=\"default\"\n"
    "\"Path\"=\"C:\\\\windows\\\\x\"\n"
    "\"Say \\\"hi\\\"\"=dword:00000001\n"
    "\"Long\"=hex:01,02,\\\n"
    "  03,04\n"
    "\n"
    "[Software\\\\Coral\\\\Empty] 1797143014\n"
    "#time=1dd8aca7b4bd20a\n";

// Every key read from the text gets the root "HKLM" in front, which is why the expected paths
// begin with it.
PrefixSnapshot snapshotOf(const std::string& text) {
    PrefixSnapshot snapshot;
    addRegistryText(text, "HKLM", snapshot);
    return snapshot;
}

// The lines keep the order in which differences returns the changes, and the tests compare them as
// vectors, so that order is part of what they check.
std::vector<std::string> describedDifferences(const std::string& before, const std::string& after) {
    std::vector<std::string> lines;
    for (const PrefixChange& change : differences(snapshotOf(before), snapshotOf(after))) {
        lines.push_back(describe(change));
    }
    return lines;
}

// Only the first match is replaced. A pattern that is not found fails the running test and returns
// the text unchanged, so an edit that did not apply cannot pass as a case with no difference.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Parents are read even though no section names them: "Software" and "Software\Coral" appear only
// inside longer section names. The types expected are the Windows codes 1 for a string, 4 for a
// dword and 3 for hex data.
TEST(HostileRegistryText, EveryKeyWithItsParentsAndEveryValueByNameAndType) {
    const PrefixSnapshot snapshot = snapshotOf(kSaved);
    std::set<std::string> keys;
    for (const auto& [path, unused] : snapshot.keys) keys.insert(path);
    EXPECT_EQ(keys, (std::set<std::string>{"HKLM", "HKLM\\Software", "HKLM\\Software\\Coral",
                                           "HKLM\\Software\\Coral\\Reef",
                                           "HKLM\\Software\\Coral\\Empty"}));
    // A set of name and type pairs makes the check independent of the order in which the snapshot
    // stores values.
    std::set<std::pair<std::string, std::uint32_t>> values;
    for (const auto& [where, state] : snapshot.values) {
        EXPECT_EQ(where.first, "HKLM\\Software\\Coral\\Reef");
        values.insert({where.second, state.type});
    }
    EXPECT_EQ(values, (std::set<std::pair<std::string, std::uint32_t>>{
                          {"", 1}, {"Path", 1}, {"Say \"hi\"", 4}, {"Long", 3}}));
}

TEST(HostileRegistryText, DifferencesAreInKeysAndValuesNotInTimeStamps) {
    struct Case {
        const char* what;
        std::string after;
        std::vector<std::string> expected;
    };
    // The first edit is anchored on "\n@" so it moves Reef's #time line, the one followed by the
    // default value, and the second moves Empty's number after the bracket. Hex 01,00,00,00 is the
    // dword 1's bytes, and the expected line reports the type change 4 -> 3. The added key lies
    // under Empty, which already exists, so it adds one key and one value.
    const Case cases[] = {
        {"only Wine's time stamps moved",
         replaced(replaced(kSaved, "#time=1dd8aca7b4bd20a\n@", "#time=1dd8aca7b4bd999\n@"),
                  "Empty] 1797143014", "Empty] 1797149999"),
         {}},
        {"long data continued on another line",
         replaced(kSaved, "01,02,\\\n  03,04", "01,02,03,04"),
         {}},
        {"a value's data",
         replaced(kSaved, "\\\\x\"", "\\\\y\""),
         {"changed value HKLM\\Software\\Coral\\Reef \"Path\" (data)"}},
        {"a value's type",
         replaced(kSaved, "dword:00000001", "hex:01,00,00,00"),
         {"changed value HKLM\\Software\\Coral\\Reef \"Say \"hi\"\" (type 4 -> 3)"}},
        {"a key and its value added",
         kSaved + "[Software\\\\Coral\\\\Empty\\\\New] 1\n\"N\"=\"1\"\n",
         {"added key HKLM\\Software\\Coral\\Empty\\New",
          "added value HKLM\\Software\\Coral\\Empty\\New \"N\""}},
        {"a value removed",
         replaced(kSaved, "@=\"default\"\n", ""),
         {"removed value HKLM\\Software\\Coral\\Reef \"\""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describedDifferences(kSaved, c.after), c.expected) << c.what;
    }
}

// Only attributes and contentHash differ between the two states of a.txt, so the line names
// content and the attributes, printed in decimal (0x20 -> 32, 0x22 -> 34). The expected lines
// follow the paths' sorted order.
TEST(HostileFileSnapshot, DifferencesNameWhatChanged) {
    FileState file;
    file.size = 10;
    file.lastWrite = 100;
    file.attributes = 0x20;
    file.contentHash = 7;
    PrefixSnapshot before;
    before.files["C:\\a.txt"] = file;
    FileState folder;
    folder.folder = true;
    before.files["C:\\gone\\"] = folder;

    PrefixSnapshot after;
    FileState changed = file;
    changed.attributes = 0x22;
    changed.contentHash = 8;
    after.files["C:\\a.txt"] = changed;
    after.files["C:\\new.txt"] = file;

    std::vector<std::string> lines;
    for (const PrefixChange& change : differences(before, after)) lines.push_back(describe(change));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"changed file C:\\a.txt (content, attributes 32 -> 34)",
                                        "removed folder C:\\gone\\", "added file C:\\new.txt"}));
}

}  // namespace
}  // namespace e2e
