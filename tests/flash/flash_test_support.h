// What the Flash tests under Wine share: OLE and the application object for the whole program,
// a fresh folder per test, the substitute control's registration and log, and the substitute
// installer's log.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "fake_flash_registration.h"
#include "flash/flash_player_detection.h"
#include "sys/file_operations.h"
#include "ui/activex_container.h"
#include "ui/application.h"
#include "ui/scoped_win.h"

// A path of the build tree as Wine sees it (drive Z: is "/").
inline std::string windowsPathOf(const std::string& hostPath) {
    std::string path = "Z:" + hostPath;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

inline std::string fakeControlWithVersion() {
    return windowsPathOf(NRV_FAKE_FLASH_CONTROL);
}
inline std::string fakeControlWithoutVersion() {
    return windowsPathOf(NRV_FAKE_FLASH_CONTROL_NO_VERSION);
}
inline std::string fakeInstaller() {
    return windowsPathOf(NRV_FAKE_FLASH_INSTALLER);
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    if (!bytes.empty())
        ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(h);
    ASSERT_EQ(written, bytes.size());
}

inline std::string readBytes(const std::string& path) {
    std::string bytes;
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return bytes;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    ::CloseHandle(h);
    return bytes;
}

inline std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    const std::string text = readBytes(path);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

inline int countLines(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const std::string& l : lines) n += l == line ? 1 : 0;
    return n;
}

inline void setVariable(const char* name, const std::string& value) {
    ::SetEnvironmentVariableA(name, value.c_str());
}
inline void clearVariable(const char* name) {
    ::SetEnvironmentVariableA(name, nullptr);
}

// Polls until the file has at least count lines, for up to timeout milliseconds.
inline std::vector<std::string> waitForLines(const std::string& path, std::size_t count,
                                             DWORD timeout = 15000) {
    const DWORD start = ::GetTickCount();
    std::vector<std::string> lines = readLines(path);
    while (lines.size() < count && ::GetTickCount() - start < timeout) {
        ::Sleep(50);
        lines = readLines(path);
    }
    return lines;
}

// Each test gets a folder of its own, a fresh control log, no substitute registered and a short
// probe pause (the real one is kept by the one test that measures it).
class FlashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char temp[MAX_PATH + 1] = {};
        ::GetTempPathA(sizeof temp, temp);
        folder_ = std::string(temp) + "nrv_flash_" + std::to_string(::GetCurrentProcessId()) + "\\";
        deleteFolderTree(folder_);
        ::CreateDirectoryA(folder_.c_str(), nullptr);
        controlLog_ = folder_ + "control.log";
        installerLog_ = folder_ + "installer.log";
        for (const char* name : {"NRV_FAKE_FLASH_FAIL_CREATES", "NRV_FAKE_FLASH_VERSION",
                                 "NRV_FAKE_FLASH_FAIL_PLAY", "NRV_FAKE_INSTALLER_REGISTERS"}) {
            clearVariable(name);
        }
        setVariable("NRV_FAKE_FLASH_LOG", controlLog_);
        setVariable("NRV_FAKE_INSTALLER_LOG", installerLog_);
        unregisterFakeFlashControl();
        setFlashProbePause(20);
    }
    void TearDown() override {
        unregisterFakeFlashControl();
        deleteFolderTree(folder_);
    }

    std::vector<std::string> controlLog() const { return readLines(controlLog_); }
    int creations() const { return countLines(controlLog(), "create"); }

    std::string folder_;
    std::string controlLog_;
    std::string installerLog_;
};

// OLE for the whole program, and the application object whose window owns what is started.
class FlashTestEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        ole_ = new OleInitialization();
        ASSERT_TRUE(ole_->succeeded());
        application_ = new Application();
        ASSERT_TRUE(application_->initialize(::GetModuleHandleA(nullptr)));
    }
    void TearDown() override {
        delete application_;
        delete ole_;
    }

  private:
    OleInitialization* ole_ = nullptr;
    Application* application_ = nullptr;
};
