#include "package/compressor.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "package/extraction_rules.h"
#include "sys/file_operations.h"
#include "sys/message_catalogue.h"
#include "sys/system_message.h"

namespace {

alignas(16) unsigned char explodeWorkArea[kExplodeWorkAreaSize];
// The imploded bytes come from the file a block at a time: the library asks for a few KiB per
// call, and one read per call would cost more than the explode.
unsigned char explodeInput[64 * 1024];

using ReadCallback = unsigned(__cdecl*)(char*, unsigned*, void*);
using WriteCallback = void(__cdecl*)(char*, unsigned*, void*);
using ExplodeFunction = unsigned(__cdecl*)(ReadCallback, WriteCallback, char*, void*);

void showZipError(ResultCode code) {
    showMessage(zipErrorMessage(systemMessageText(code)));
}

}  // namespace

TCompressor::TCompressor(const std::string& libraryFolder) {
    std::string path = kImplodeLibraryDllName;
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
    if (implodeEntry_ == nullptr || explodeEntry_ == nullptr || crc32Entry_ == nullptr) {
        libraryHandle_.reset();
        return;
    }
    loaded_ = true;
}

ResultCode TCompressor::ExplodeToFile(const std::string& targetPath, FileStream& source,
                                      std::uint32_t dataSize) {
    if (!loaded_) return kErrLibraryNotLoaded;
    source_ = &source;
    sourceLeft_ = dataSize;
    inputResult_ = kOk;
    inputPosition_ = 0;
    inputFill_ = 0;

    // Exclusive: nobody reads a half-written file, and nobody else writes into it.
    outputFile_.reset(CreateFileA(targetPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    ResultCode result = kOk;
    if (!outputFile_.valid()) {
        result = static_cast<ResultCode>(GetLastError());
        if (result == kOk) result = ERROR_OPEN_FAILED;
        showZipError(result);
    } else {
        TCompressor* self = this;
        const auto explode =
            reinterpret_cast<ExplodeFunction>(reinterpret_cast<void (*)()>(explodeEntry_));
        explode(readCallback, writeCallback, reinterpret_cast<char*>(explodeWorkArea), &self);
    }

    source_ = nullptr;
    outputFile_.reset();
    return result;
}

bool TCompressor::refillInput() {
    if (sourceLeft_ == 0 || inputResult_ != kOk) return false;
    const std::size_t want = sourceLeft_ < sizeof explodeInput ? sourceLeft_ : sizeof explodeInput;
    std::size_t got = 0;
    inputResult_ = source_->readSome(explodeInput, want, got);
    if (inputResult_ == kOk && got < want) inputResult_ = kIoReadBeyondEnd;
    sourceLeft_ -= static_cast<std::uint32_t>(got);
    inputPosition_ = 0;
    inputFill_ = got;
    return got != 0;
}

unsigned __cdecl TCompressor::readCallback(char* buffer, unsigned* size, void* parameter) {
    if (buffer == nullptr || size == nullptr || parameter == nullptr) return 0;
    TCompressor* self = *static_cast<TCompressor**>(parameter);
    if (self->inputPosition_ == self->inputFill_ && !self->refillInput()) return 0;
    const std::size_t left = self->inputFill_ - self->inputPosition_;
    const std::size_t count = *size < left ? *size : left;
    std::memcpy(buffer, explodeInput + self->inputPosition_, count);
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
