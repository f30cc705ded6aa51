#include "sys/saver_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sys/file_operations.h"
#include "sys/message_boxes.h"
#include "sys/message_catalogue.h"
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

TEST_F(SaverFolders, EarlierCopiesAndAnswers) {
    // Where an earlier copy lies, whether the user is asked, and what the answer does.
    enum Copy { None, DataFolder, ScrInWindows, ScrInVendor, Both };
    const struct {
        const char* what;
        Copy copy;
        bool ask;
        int reply;
        ResultCode result;
        bool asked;
        bool removed;  // the earlier copy is gone
    } cases[] = {
        {"fresh system", None, true, kIdOk, kOk, false, true},
        {"reinstall, OK", DataFolder, true, kIdOk, kOk, true, true},
        {"reinstall, Cancel", DataFolder, true, kIdCancel, kErrOverwriteDeclined, true, false},
        {"quiet reinstall", DataFolder, false, kIdCancel, kOk, false, true},
        {".scr in the Windows folder only, OK", ScrInWindows, true, kIdOk, kOk, true, true},
        {".scr in the Windows folder, Cancel", ScrInWindows, true, kIdCancel, kErrOverwriteDeclined,
         true, false},
        {".scr in the vendor folder", ScrInVendor, true, kIdOk, kOk, true, true},
        {"both places: one question", Both, true, kIdOk, kOk, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        deleteFolderTree(vendor_ + "Aquarium\\");
        deleteFileClearingAttributes(vendor_ + "Aquarium.scr");
        deleteFileClearingAttributes(windows_ + "Aquarium.scr");
        std::vector<std::string> earlier;
        if (c.copy == DataFolder || c.copy == Both) {
            dir_.makeFolder("vendor\\Aquarium");
            earlier.push_back(dir_.writeFile("vendor\\Aquarium\\old.dat", "old"));
        }
        if (c.copy == ScrInWindows || c.copy == Both) {
            earlier.push_back(
                dir_.writeFile("windows\\Aquarium.scr", "old", FILE_ATTRIBUTE_READONLY));
        }
        if (c.copy == ScrInVendor) earlier.push_back(dir_.writeFile("vendor\\Aquarium.scr"));

        EXPECT_EQ(prepare(c.ask, c.reply), c.result);
        ASSERT_EQ(shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(shown[0].text, kQuestion);
            EXPECT_EQ(shown[0].kind, MessageKind::Confirmation);
            EXPECT_EQ(shown[0].buttons, MessageButtons::OkCancel);
        }
        for (const std::string& file : earlier) EXPECT_EQ(fileExists(file), !c.removed) << file;
        // Created empty after a yes; a declined question creates nothing.
        EXPECT_EQ(folderExists(vendor_ + "Aquarium\\"),
                  c.result == kOk || c.copy == DataFolder || c.copy == Both);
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

TEST_F(SaverFolders, AFolderNamedLikeTheScrCountsAsACopy) {
    dir_.makeFolder("windows\\Aquarium.scr");
    EXPECT_TRUE(saverExistsIn(windows_, "Aquarium"));
    EXPECT_FALSE(saverExistsIn(vendor_, "Aquarium"));
    // removeSaverFrom deletes files named .scr, not such a folder.
    EXPECT_EQ(removeSaverFrom(windows_, "Aquarium"), kOk);
    EXPECT_TRUE(folderExists(windows_ + "Aquarium.scr\\"));
}

}  // namespace
