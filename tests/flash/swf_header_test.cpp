// The movie header check on real files of every shape it must tell apart.
#include "flash/swf_header.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test writes into its own folder under the temporary directory, named after the process id,
// and the folder is removed afterwards.
class SwfFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("nrv_swf_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Each call writes a new numbered file, so rows run in one loop never read each other's bytes.
    std::string write(const std::string& bytes) {
        const fs::path path = folder_ / ("movie" + std::to_string(++count_) + ".swf");
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::string missing() const { return (folder_ / "no such movie.swf").string(); }

    fs::path folder_;
    int count_ = 0;
};

// Three signature bytes, the version byte, then four more fixed bytes: eight bytes in all.
std::string movie(const char* signature, unsigned char version) {
    return std::string(signature, 3) + static_cast<char>(version) + std::string("\x20\0\0\0", 4);
}

// The expected results of both header readers for one file, and what each leaves in its output.
struct HeaderCase {
    const char* what;
    std::string bytes;
    ResultCode formatType;     // readSWFFileFormatType
    const char* signature;     // swfSignature afterwards ("?" is the value before)
    ResultCode fwsFormat;      // readSWFFile_FWS_Format
    unsigned char swfVersion;  // swfVersion afterwards
};

// The format type needs three bytes and accepts "FWS" or "CWS" exactly, with case counting. The
// FWS check accepts versions 3 to 11, gives -406 below 3 and -405 above 11, gives -404 for any
// other signature, and gives -411 when bytes are missing. It writes the version byte even when it
// rejects it, and leaves 0 when no version byte is read.
const HeaderCase kHeaderCases[] = {
    {"version 2", movie("FWS", 2), 0, "FWS", -406, 2},
    {"version 3, the lowest accepted", movie("FWS", 3), 0, "FWS", 0, 3},
    {"version 11, the highest accepted", movie("FWS", 11), 0, "FWS", 0, 11},
    {"version 12", movie("FWS", 12), 0, "FWS", -405, 12},
    {"version 255", movie("FWS", 255), 0, "FWS", -405, 255},
    {"version 0", movie("FWS", 0), 0, "FWS", -406, 0},
    {"compressed", movie("CWS", 9), 0, "CWS", -404, 0},
    {"lower-case fws", movie("fws", 9), -404, "fws", -404, 0},
    {"lower-case cws", movie("cws", 9), -404, "cws", -404, 0},
    {"GIF picture", std::string("GIF89a\x01\0\x01\0", 10), -404, "GIF", -404, 0},
    {"empty file", "", -411, "?", -411, 0},
    {"one byte", "F", -411, "?", -411, 0},
    {"two bytes", "FW", -411, "?", -411, 0},
    {"three bytes FWS: no version byte", "FWS", 0, "FWS", -411, 0},
    {"three bytes CWS", "CWS", 0, "CWS", -404, 0},
    {"four bytes, version 11", "FWS\x0b", 0, "FWS", 0, 11},
};

TEST_F(SwfFiles, EachHeaderGivesItsCodes) {
    for (const HeaderCase& c : kHeaderCases) {
        SCOPED_TRACE(c.what);
        const std::string path = write(c.bytes);
        // The signature starts as "?" and the version as 77, so each row shows whether the reader
        // wrote them.
        std::string signature = "?";
        EXPECT_EQ(readSWFFileFormatType(path, signature), c.formatType);
        EXPECT_EQ(signature, c.signature);
        std::uint8_t version = 77;
        EXPECT_EQ(readSWFFile_FWS_Format(path, version), c.fwsFormat);
        EXPECT_EQ(version, c.swfVersion);
    }
}

// A missing file counts as success for both readers. The signature is left untouched, while the
// version is still set to 0.
TEST_F(SwfFiles, AMissingFileIsNoErrorAndLeavesTheSignature) {
    std::string signature = "CWS";
    EXPECT_EQ(readSWFFileFormatType(missing(), signature), 0);
    EXPECT_EQ(signature, "CWS");
    std::uint8_t version = 9;
    EXPECT_EQ(readSWFFile_FWS_Format(missing(), version), 0);
    EXPECT_EQ(version, 0);
}

// A folder with a movie's name makes both readers return a non-zero result.
TEST_F(SwfFiles, AFolderOfTheNameCannotBeRead) {
    const fs::path folder = folder_ / "folder.swf";
    fs::create_directory(folder);
    std::string signature = "?";
    EXPECT_NE(readSWFFileFormatType(folder.string(), signature), 0);
    std::uint8_t version = 0;
    EXPECT_NE(readSWFFile_FWS_Format(folder.string(), version), 0);
}

}  // namespace
