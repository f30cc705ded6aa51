// Extracted slots an author leaves empty: a checked build fills them with an empty file for the
// work folder, which verify accepts and inspect names as a placeholder.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "codec/dcl.h"
#include "tests/tool/synthetic_pe.h"
#include "tests/tool/test_packages.h"
#include "tool/inspect_output.h"
#include "tool/installer_reader.h"
#include "tool/package_builder.h"
#include "tool/placeholder_slots.h"

namespace {

// Outcome of one build: ok and error come from buildInstaller, and view is filled by reading the
// built bytes back only when the build succeeded, so after a failure it stays default.
struct Built {
    bool ok = false;
    std::string error;
    InstallerView view;
    std::vector<std::uint8_t> installer;
};

// Builds the manifest onto a synthetic PE stub. If a successful build cannot be read back, the
// calling test fails through EXPECT_TRUE, while ok still reports the build itself.
Built build(const Manifest& manifest) {
    Built b;
    b.ok = buildInstaller(manifest, makeSyntheticPe(), b.installer, b.error);
    std::string error;
    if (b.ok) {
        EXPECT_TRUE(readInstaller(b.installer, b.view, error)) << error;
    }
    return b;
}

// Each case empties some slots of the sample manifest under one installMode, builds, and checks
// slots 1 to kSlotCount - 1. A placeholder slot must have the generated name, kind 7, an expanded
// size of 0 and an imploded stream that explodes to nothing. Every other slot has no name exactly
// when the sample had none there or the case emptied it. With installMode 4, slot 3 is emptied but
// gets no placeholder.
TEST(Placeholders, EmptyExtractedSlotsGetAnEmptyFileForTheWorkFolder) {
    struct Case {
        const char* what;
        std::uint8_t installMode;
        std::set<std::size_t> emptied;
        std::set<std::size_t> placeholders;  // the rest of the emptied slots stay empty
    };
    const Case cases[] = {
        {"slot 7", 1, {7}, {7}},
        {"slots 9 and 10", 1, {9, 10}, {9, 10}},
        {"slots 7, 9 and 10", 8, {7, 9, 10}, {7, 9, 10}},
        {"no preview, installMode 0", 0, {3, 7}, {3, 7}},
        {"no preview, installMode 5 (extracted, not shown)", 5, {3}, {3}},
        {"no preview, installMode 255", 255, {3}, {3}},
        {"quiet: slot 3 is never extracted", 4, {3, 10}, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Manifest manifest = sampleManifest();
        manifest.installMode = c.installMode;
        // reset() leaves the slot's optional empty, as if the author had left that slot out.
        for (std::size_t slot : c.emptied) manifest.slots[slot].reset();
        const Built b = build(manifest);
        ASSERT_TRUE(b.ok) << b.error;
        // gtest evaluates the streamed message only when the check fails, so front() is reached
        // only when problems is not empty.
        EXPECT_TRUE(b.view.problems.empty()) << b.view.problems.front();
        for (std::size_t slot = 1; slot < kSlotCount; ++slot) {
            SCOPED_TRACE("slot " + std::to_string(slot));
            const PackageEntry& entry = b.view.slots[slot].entry;
            if (c.placeholders.contains(slot)) {
                EXPECT_EQ(entry.name, "placeholder" + std::to_string(slot) + ".dat");
                EXPECT_EQ(entry.kind, 7);  // the work folder, deleted at the end of every run
                EXPECT_EQ(entry.expandedSize, 0);
                // Imploded: a stored entry of 0 bytes cannot be extracted.
                ASSERT_TRUE(entry.compressed);
                std::vector<std::uint8_t> out;
                // The span starts at the entry's startOffset within the whole installer and is cut
                // to the slot's storedSize, so the explode reads exactly this entry's stored
                // bytes.
                EXPECT_EQ(dcl::explode(std::span(b.installer)
                                           .subspan(entry.startOffset)
                                           .first(b.view.slots[slot].storedSize),
                                       out, 0),
                          dcl::Status::Ok);
                EXPECT_TRUE(out.empty());
                EXPECT_TRUE(isPlaceholder(slot, entry));
            } else {
                // Example: in the quiet case slot 3 is emptied and gets no placeholder, so its
                // entry must have an empty name.
                const bool wasEmpty = !sampleManifest().slots[slot] || c.emptied.contains(slot);
                EXPECT_EQ(entry.name.empty(), wasEmpty) << entry.name;
                EXPECT_FALSE(isPlaceholder(slot, entry));
            }
        }
    }
}

// Slots 1, 4, 5, 6 and 8, and slot 3 unless installMode is 4, may not be left empty; each case
// must fail to build with its own message. The messages for slots 4 and 5 name flags that the
// sample manifest sets.
TEST(Placeholders, SlotsWithARoleOfTheirOwnStayRefused) {
    const struct {
        std::uint8_t installMode;
        std::size_t slot;
        const char* message;
    } cases[] = {
        {1, 3, "[slots.3]: is empty, but installMode is not 4"},
        {2, 3, "[slots.3]: is empty, but installMode is not 4"},
        {3, 3, "[slots.3]: is empty, but installMode is not 4"},
        {8, 3, "[slots.3]: is empty, but installMode is not 4"},
        {0, 1, "[slots.1]: is empty"},
        {0, 4, "[slots.4]: is empty, but hasLicense is set"},
        {0, 5, "[slots.5]: is empty, but hasPostInstallFile is set"},
        {0, 6, "[slots.6]: is empty"},
        {0, 8, "[slots.8]: is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.installMode) + " " + std::to_string(c.slot));
        Manifest manifest = sampleManifest();
        manifest.installMode = c.installMode;
        manifest.slots[c.slot].reset();
        const Built b = build(manifest);
        EXPECT_FALSE(b.ok);
        EXPECT_NE(b.error.find(c.message), std::string::npos) << b.error;
    }
}

TEST(Placeholders, InspectShowsThemInTextAndJson) {
    Manifest manifest = sampleManifest();
    manifest.slots[7].reset();
    manifest.slots[10].reset();
    const Built b = build(manifest);
    ASSERT_TRUE(b.ok) << b.error;

    const std::string text = describeInstaller(b.view);
    // The back-reference \1 ties the number in the file name to the row's slot number, so a slot 7
    // row naming placeholder10.dat does not match. The row must also show kind 7, the placeholder
    // role, a start..end range, a number, an expanded size of 0 and "imploded".
    const std::regex placeholderLine(
        "\n  (7|10) +placeholder\\1\\.dat +7 +placeholder \\(empty file\\) +[0-9]+\\.\\.[0-9]+ +"
        "[0-9]+ +0 +imploded");
    std::size_t lines = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholderLine);
         it != std::sregex_iterator(); ++it) {
        ++lines;
    }
    EXPECT_EQ(lines, 2u) << text;
    // A slot left with its authored file is listed with its own name and kind, not as a
    // placeholder.
    EXPECT_NE(text.find("extra2.txt            10    an extra file"), std::string::npos) << text;

    const std::string json = installerJson(b.view);
    EXPECT_NE(json.find("{\"slot\": 7, \"name\": \"placeholder7.dat\", \"kind\": 7, \"role\": "
                        "\"an extra file\", \"placeholder\": true,"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"slot\": 10, \"name\": \"placeholder10.dat\", \"kind\": 7, "),
              std::string::npos);
    EXPECT_NE(json.find("\"name\": \"extra2.txt\", \"kind\": 10, \"role\": \"an extra file\", "
                        "\"placeholder\": false,"),
              std::string::npos)
        << json;
}

// isPlaceholder needs the name that matches the slot, kind 7 and an expanded size of 0, in a slot
// without a role of its own; changing any one of these makes it false.
TEST(Placeholders, OnlyTheToolsOwnEmptyWorkFolderFileIsOne) {
    PackageEntry entry;
    entry.name = "placeholder7.dat";
    entry.kind = 7;
    entry.compressed = true;
    entry.expandedSize = 0;
    EXPECT_TRUE(isPlaceholder(7, entry));
    EXPECT_FALSE(isPlaceholder(9, entry));  // another slot's name
    EXPECT_FALSE(isPlaceholder(5, entry));  // a slot with a role takes none
    PackageEntry authored = entry;
    authored.kind = 1;  // the author's own file, bound for the saver's folder
    EXPECT_FALSE(isPlaceholder(7, authored));
    authored = entry;
    authored.expandedSize = 1;
    EXPECT_FALSE(isPlaceholder(7, authored));
}

}  // namespace
