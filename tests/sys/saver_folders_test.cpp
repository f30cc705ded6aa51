#include "sys/saver_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sys/file_operations.h"
#include "sys/message_boxes.h"
#include "sys/message_catalogue.h"
#include "sys/path_text.h"
#include "tests/sys/temp_folder.h"

namespace {

std::vector<MessageRequest> shown;
int answer = kIdOk;

int answerBox(const MessageRequest& request) {
    shown.push_back(request);
    return answer;
}

class SaverFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        shown.clear();
        previous_ = setMessagePresenter(answerBox);
        windows_ = dir_.makeFolder("windows");
        vendor_ = dir_.makeFolder("vendor");
    }
    void TearDown() override { setMessagePresenter(previous_); }

    ResultCode prepare(bool ask, int reply) {
        answer = reply;
        return prepareSaverFolders(windows_, vendor_, "Aquarium", ask,
                                   ask ? kOverwriteQuestion : "");
    }

    TempFolder dir_;
    std::string windows_;
    std::string vendor_;
    MessagePresenter previous_ = nullptr;
};

const char kQuestion[] = "Aquarium screen saver already exists. Overwrite?";

// A file the test places below the temporary folder: an earlier copy of the saver, which an
// accepted install removes, or something the saver does not own, which stays whatever happens.
struct Placed {
    const char* path;  // below the temporary folder; its folders are made as needed
    bool earlierCopy;
};

TEST_F(SaverFolders, EarlierCopiesAndAnswers) {
    // Where an earlier copy lies, whether the user is asked, and what the answer does. In the
    // Windows folder only the file Aquarium.scr is a copy: a folder of the saver's name there
    // is Windows' own ("Fonts", "Temp"), and a folder named Aquarium.scr is no engine anywhere.
    const struct {
        const char* what;
        std::vector<Placed> placed;
        bool ask;
        int reply;
        ResultCode result;
        bool asked;
    } cases[] = {
        {"fresh system", {}, true, kIdOk, kOk, false},
        {"reinstall, OK", {{"vendor\\Aquarium\\old.dat", true}}, true, kIdOk, kOk, true},
        {"reinstall, Cancel",
         {{"vendor\\Aquarium\\old.dat", true}},
         true,
         kIdCancel,
         kErrOverwriteDeclined,
         true},
        {"quiet reinstall", {{"vendor\\Aquarium\\old.dat", true}}, false, kIdCancel, kOk, false},
        {".scr in the Windows folder only, OK",
         {{"windows\\Aquarium.scr", true}},
         true,
         kIdOk,
         kOk,
         true},
        {".scr in the Windows folder, Cancel",
         {{"windows\\Aquarium.scr", true}},
         true,
         kIdCancel,
         kErrOverwriteDeclined,
         true},
        {".scr in the vendor folder", {{"vendor\\Aquarium.scr", true}}, true, kIdOk, kOk, true},
        {"both places: one question",
         {{"vendor\\Aquarium\\old.dat", true}, {"windows\\Aquarium.scr", true}},
         true,
         kIdOk,
         kOk,
         true},
        {"a Windows folder of the saver's name is no copy",
         {{"windows\\Aquarium\\font.ttf", false}},
         true,
         kIdOk,
         kOk,
         false},
        {"a Windows folder of the saver's name, quiet",
         {{"windows\\Aquarium\\font.ttf", false}},
         false,
         kIdOk,
         kOk,
         false},
        {"the engine beside a Windows folder of its name: the engine goes, the folder stays",
         {{"windows\\Aquarium.scr", true}, {"windows\\Aquarium\\font.ttf", false}},
         true,
         kIdOk,
         kOk,
         true},
        {"a Windows folder of the saver's name beside a vendor copy, quiet",
         {{"vendor\\Aquarium\\old.dat", true}, {"windows\\Aquarium\\font.ttf", false}},
         false,
         kIdOk,
         kOk,
         false},
        {"a folder named Aquarium.scr in the Windows folder is no engine",
         {{"windows\\Aquarium.scr\\inner.txt", false}},
         true,
         kIdOk,
         kOk,
         false},
        {"a folder named Aquarium.scr in the vendor folder is no engine",
         {{"vendor\\Aquarium.scr\\inner.txt", false}},
         true,
         kIdOk,
         kOk,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        deleteFolderTree(windows_);
        deleteFolderTree(vendor_);
        windows_ = dir_.makeFolder("windows");
        vendor_ = dir_.makeFolder("vendor");
        bool dataFolderThere = false;
        for (const Placed& placed : c.placed) {
            createFolderTree(folderPartOf(dir_.path() + placed.path));
            // Read-only, as Windows' own files and an engine often are.
            dir_.writeFile(placed.path, placed.path, FILE_ATTRIBUTE_READONLY);
            dataFolderThere |= std::string(placed.path).rfind("vendor\\Aquarium\\", 0) == 0;
        }

        EXPECT_EQ(prepare(c.ask, c.reply), c.result);
        ASSERT_EQ(shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(shown[0].text, kQuestion);
            EXPECT_EQ(shown[0].kind, MessageKind::Confirmation);
            EXPECT_EQ(shown[0].buttons, MessageButtons::OkCancel);
        }
        for (const Placed& placed : c.placed) {
            SCOPED_TRACE(placed.path);
            const std::string file = dir_.path() + placed.path;
            const bool removed = placed.earlierCopy && c.result == kOk;
            EXPECT_EQ(fileExists(file), !removed);
            if (!removed) EXPECT_EQ(readWholeFile(file), placed.path);
        }
        // Created empty after a yes; a declined question creates nothing.
        EXPECT_EQ(folderExists(vendor_ + "Aquarium\\"), c.result == kOk || dataFolderThere);
    }
}

TEST_F(SaverFolders, CreationFailuresGiveTheSystemsNumber) {
    // The parent of the vendor folder is missing: the vendor folder's own reason, not the
    // saver folder's "path not found" after it.
    EXPECT_EQ(createSaverFolders(dir_.path() + "missing\\vendor\\", "Aquarium"),
              ERROR_PATH_NOT_FOUND);
    // The vendor folder is there, the saver's folder cannot be made.
    EXPECT_EQ(createSaverFolders(vendor_, "Aqua|rium"), ERROR_INVALID_NAME);
    // Both there already: nothing to do.
    dir_.makeFolder("vendor\\Aquarium");
    EXPECT_EQ(createSaverFolders(vendor_, "Aquarium"), kOk);
}

TEST_F(SaverFolders, AFolderNamedLikeTheEngineIsNoCopy) {
    // removeSaverFrom deletes a file named .scr, not such a folder: neither counts it.
    for (const std::string* folder : {&windows_, &vendor_}) {
        SCOPED_TRACE(*folder);
        CreateDirectoryA((*folder + "Aquarium.scr").c_str(), nullptr);
        EXPECT_FALSE(saverEngineExistsIn(*folder, "Aquarium"));
        EXPECT_FALSE(saverExistsIn(*folder, "Aquarium"));
        EXPECT_EQ(removeSaverFrom(*folder, "Aquarium"), kOk);
        EXPECT_TRUE(folderExists(*folder + "Aquarium.scr\\"));
    }
    // A file of that name is one.
    dir_.writeFile("vendor\\Other.scr");
    EXPECT_TRUE(saverEngineExistsIn(vendor_, "Other"));
    EXPECT_TRUE(saverExistsIn(vendor_, "Other"));
}

}  // namespace
