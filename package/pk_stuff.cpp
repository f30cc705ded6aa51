/*
 * Loads the implode library from a given folder or by the default search, and writes an imploded
 * block out as a file through the library's _explode entry. The constructor sets loaded_ only when
 * all three entries are found. ExplodeToFile copies the caller's bytes into inputBuffer_, opens
 * the target and hands _explode two callbacks. One callback feeds the library from inputBuffer_ at
 * inputPosition_; the other passes its output to outputFile_.
 */
#include "package/pk_stuff.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "sys/message_catalogue.h"
#include "sys/system_message.h"
#include "sys/file_operations.h"

namespace {

// Scratch memory handed to _explode on each call; one array serves every TCompressor in the
// process.
alignas(16) unsigned char explodeWorkArea[kExplodeWorkAreaSize];

using ReadCallback = unsigned(__cdecl*)(char*, unsigned*, void*);
using WriteCallback = void(__cdecl*)(char*, unsigned*, void*);
using ExplodeFunction = unsigned(__cdecl*)(ReadCallback, WriteCallback, char*, void*);

void showZipError(ResultCode code) {
    showMessage(zipErrorMessage(systemMessageText(code)));
}

}  // namespace

TCompressor::TCompressor(const std::string& libraryFolder) {
    std::string path = "impborl.dll";
    // With a folder, the file must exist there or loaded_ stays false; with none, LoadLibraryA
    // searches by the bare name.
    if (!libraryFolder.empty()) {
        path = libraryFolder + path;
        if (!fileExists(path)) return;
    }
    // No "cannot load" dialog from the system for a damaged file: the caller reports -35.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(path.c_str());
    SetErrorMode(previousMode);
    // Win16 returned error numbers below 32 as handles; such a value is no module.
    if (reinterpret_cast<std::uintptr_t>(module) < 32) return;
    libraryHandle_.reset(module);

    implodeEntry_ = GetProcAddress(module, "_implode");
    explodeEntry_ = GetProcAddress(module, "_explode");
    crc32Entry_ = GetProcAddress(module, "_crc32");
    // A library missing any of the three entries is unloaded again, and the object stays not
    // loaded.
    if (implodeEntry_ == nullptr || explodeEntry_ == nullptr || crc32Entry_ == nullptr) {
        libraryHandle_.reset();
        return;
    }
    loaded_ = true;
}

ResultCode TCompressor::ExplodeToFile(const std::string& targetPath, const std::uint8_t* data,
                                      std::int32_t dataSize) {
    if (!loaded_) return kErrLibraryNotLoaded;
    // A negative size counts as zero, so nothing is copied and the buffer is empty.
    const std::size_t count = dataSize > 0 ? static_cast<std::size_t>(dataSize) : 0;
    if (!inputBuffer_.allocate(count)) {
        showZipError(ERROR_NOT_ENOUGH_MEMORY);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    if (count != 0) std::memcpy(inputBuffer_.data(), data, count);
    inputPosition_ = 0;

    // Exclusive: nobody reads a half-written file, and nobody else writes into it.
    outputFile_.reset(CreateFileA(targetPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    ResultCode result = kOk;
    if (!outputFile_.valid()) {
        result = static_cast<ResultCode>(GetLastError());
        // A failed open that left no error code still returns nonzero, so the caller never takes
        // it for success.
        if (result == kOk) result = ERROR_OPEN_FAILED;
        showZipError(result);
    } else {
        // The library gets the address of this local pointer and the callbacks dereference it, so
        // it is valid only while explode runs.
        TCompressor* self = this;
        const auto explode =
            reinterpret_cast<ExplodeFunction>(reinterpret_cast<void (*)()>(explodeEntry_));
        explode(readCallback, writeCallback, reinterpret_cast<char*>(explodeWorkArea), &self);
    }

    // Released on both paths, so the output file is closed before the caller checks its size.
    inputBuffer_.release();
    outputFile_.reset();
    return result;
}

unsigned __cdecl TCompressor::readCallback(char* buffer, unsigned* size, void* parameter) {
    if (buffer == nullptr || size == nullptr || parameter == nullptr) return 0;
    TCompressor* self = *static_cast<TCompressor**>(parameter);
    const std::size_t left = self->inputBuffer_.size() - self->inputPosition_;
    // Hands out at most *size bytes and 0 once inputBuffer_ is used up: with 10000 bytes and
    // requests of 4096 the calls return 4096, 4096, 1808, then 0.
    const std::size_t count = *size < left ? *size : left;
    if (count != 0) std::memcpy(buffer, self->inputBuffer_.data() + self->inputPosition_, count);
    self->inputPosition_ += count;
    return static_cast<unsigned>(count);
}

void __cdecl TCompressor::writeCallback(char* buffer, unsigned* size, void* parameter) {
    if (buffer == nullptr || size == nullptr || parameter == nullptr) return;
    TCompressor* self = *static_cast<TCompressor**>(parameter);
    // A failed or short write is not judged here: the caller compares the file's size.
    DWORD written = 0;
    WriteFile(self->outputFile_.get(), buffer, *size, &written, nullptr);
}
