// Slot 1 without an entry in the manifest: the project's impborl.dll found beside the stub.
#include <gtest/gtest.h>

#include "tests/tool/temp_folder.h"
#include "tests/tool/test_packages.h"
#include "tool/implode_library.h"

namespace {

// The stub's own folder and the codec folder beside its parent folder are the two places searched,
// and the stub's folder comes first.
TEST(ImplodeLibrary, FoundBesideTheStubOrInTheBuildTree) {
    struct Case {
        const char* what;
        bool inStubFolder;
        bool inCodecFolder;
        // The expected text doubles as the file's content, so the found bytes show which copy was
        // taken.
        const char* expected;  // the library's bytes, or nullptr: not found
    };
    const Case cases[] = {
        {"beside the stub", true, false, "stub folder"},
        {"in the build tree's codec folder", false, true, "codec folder"},
        {"both: the stub's own folder wins", true, true, "stub folder"},
        {"neither", false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tree for each case keeps files from an earlier case out of the search.
        TempFolder tree;  // as build/win32: app/installer_stub.exe, codec/impborl.dll
        const auto stub = tree.write("app/installer_stub.exe", "MZ stub");
        if (c.inStubFolder) tree.write("app/impborl.dll", "stub folder");
        if (c.inCodecFolder) tree.write("codec/impborl.dll", "codec folder");
        Manifest manifest;
        std::string error;
        if (c.expected == nullptr) {
            // On failure slot 1 stays unset and the error is filled in.
            EXPECT_FALSE(addDefaultImplodeLibrary(manifest, stub, error));
            EXPECT_FALSE(manifest.slots[1]);
            // The refusal names both places and what to do.
            EXPECT_NE(error.find((tree.path() / "app" / "impborl.dll").string()), std::string::npos)
                << error;
            EXPECT_NE(error.find((tree.path() / "codec" / "impborl.dll").string()),
                      std::string::npos)
                << error;
            // Besides both paths, the message must name the build target and the manifest section
            // as the two ways out.
            EXPECT_NE(error.find("--target impborl"), std::string::npos) << error;
            EXPECT_NE(error.find("name one in [slots.1]"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(addDefaultImplodeLibrary(manifest, stub, error)) << error;
        ASSERT_TRUE(manifest.slots[1]);
        // The found DLL goes into slot 1 as "impborl.dat", kind 4, stored rather than imploded,
        // with its bytes copied verbatim.
        EXPECT_EQ(manifest.slots[1]->name, "impborl.dat");
        EXPECT_EQ(manifest.slots[1]->kind, 4);
        EXPECT_EQ(manifest.slots[1]->storage.storage, Storage::Stored);
        EXPECT_EQ(manifest.slots[1]->bytes, bytesOf(c.expected));
    }
}

TEST(ImplodeLibrary, AManifestsOwnSlotOneStays) {
    TempFolder tree;
    const auto stub = tree.write("app/installer_stub.exe", "MZ stub");
    tree.write("app/impborl.dll", "default");
    Manifest manifest;
    // A slot 1 already set by the manifest is left untouched, and no library file is read.
    manifest.slots[1] = SlotInput{"impborl.dat", 4, bytesOf("the author's")};
    std::string error;
    ASSERT_TRUE(addDefaultImplodeLibrary(manifest, stub, error)) << error;
    EXPECT_EQ(manifest.slots[1]->bytes, bytesOf("the author's"));
    // No library is needed then, so none missing is no error.
    TempFolder bare;
    // The stub here does not exist and no library lies beside it; success follows only because
    // slot 1 is already filled.
    EXPECT_TRUE(addDefaultImplodeLibrary(manifest, bare.path() / "stub.exe", error)) << error;
}

TEST(ImplodeLibrary, AFolderNamedLikeTheLibraryIsNoLibrary) {
    TempFolder tree;
    const auto stub = tree.write("app/installer_stub.exe", "MZ stub");
    // A directory with the library's name is skipped, so the search goes on to the codec folder.
    std::filesystem::create_directories(tree.path() / "app" / "impborl.dll");
    tree.write("codec/impborl.dll", "codec folder");
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(addDefaultImplodeLibrary(manifest, stub, error)) << error;
    EXPECT_EQ(manifest.slots[1]->bytes, bytesOf("codec folder"));
}

}  // namespace
