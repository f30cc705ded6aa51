#include "package/saver_files.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "package/compressor.h"
#include "package/extraction_rules.h"
#include "sys/file_operations.h"
#include "sys/install_error.h"
#include "sys/message_catalogue.h"
#include "sys/system_message.h"
#include "sys/win_handle.h"

namespace {

void showOpeningError(const std::string& path, ResultCode code) {
    showMessage(saverDataFileOpeningMessage(path, code));
}

void showReadingError(ResultCode code) {
    showMessage(saverDataFileReadingMessage(systemMessageText(code)));
}

std::string folderPartOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\:");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// How a data file's write ended: a file I/O error gets the reading box, a target that cannot
// be created the install error box with its path, anything else is only returned.
enum class Failure { None, Io, Target };

struct Outcome {
    ResultCode result = kOk;
    Failure failure = Failure::None;
};

bool fitsInFile(FileStream& file, std::int64_t position, std::int32_t count) {
    std::int64_t size = 0;
    return count <= 0 || (file.size(size) == kOk && position + count <= size);
}

// Both kinds of block stream from the saver data file into the target a block at a time, so a
// data file of any size needs no more memory than a small one.
Outcome writeBlock(SaverDataReader& reader, const std::string& libraryFolder,
                   const std::string& target, std::int64_t blockData, const DataBlockHeader& block,
                   bool& written) {
    if (block.compressed != 0) {
        if (!fitsInFile(reader.file, blockData, block.compressedSize)) {
            return {kIoReadBeyondEnd, Failure::Io};
        }
        if (block.compressedSize <= 0) return {kErrNoMemory};
        TCompressor compressor(libraryFolder);
        if (!compressor.loaded()) return {kErrLibraryNotLoaded};
        // A target the library could not even create is a missing file, reported with its
        // path after the library's own box, as an imploded package entry is.
        if (compressor.ExplodeToFile(target, reader.file,
                                     static_cast<std::uint32_t>(block.compressedSize)) != kOk) {
            return {kErrFileMissing, Failure::Target};
        }
        written = true;
        if (const ResultCode rc = compressor.inputResult(); rc != kOk) return {rc, Failure::Io};
        std::int64_t size = 0;
        if (!lookUpFileSize(target, size)) return {kErrFileMissing};
        if (size != block.fileSize) return {kErrExplodedSize};
        return {};
    }

    FileStream out;
    if (const ResultCode rc = out.open(target, FileStream::Mode::Create); rc != kOk) {
        return {rc, Failure::Target};
    }
    written = true;
    if (!fitsInFile(reader.file, blockData, block.fileSize)) {
        return {kIoReadBeyondEnd, Failure::Io};
    }
    if (block.fileSize <= 0) return {kErrNoMemory};
    std::uint32_t copied = 0;
    const auto count = static_cast<std::uint32_t>(block.fileSize);
    if (const ResultCode rc = reader.file.copyTo(out, count, copied); rc != kOk) {
        return {rc, Failure::Io};
    }
    if (copied != count) return {kIoReadBeyondEnd, Failure::Io};
    if (const ResultCode rc = out.close(); rc != kOk) return {rc, Failure::Io};
    return {};
}

// Closes the file after a failure, without a box of its own: the failure was shown already.
void releaseSaverDataFile(SaverDataReader& reader) {
    reader.file.close();
    reader.dataFileOpen = false;
}

}  // namespace

ResultCode openSaverDataFile(SaverDataReader& reader, const std::string& path, bool showErrors) {
    if (reader.dataFileOpen) {
        showMessage(saverDataFileInUseMessage());
        return kOk;
    }
    ResultCode result = reader.file.open(path, FileStream::Mode::ReadWrite);
    if (result == kOk) {
        reader.dataFileOpen = true;
        result = reader.file.readExact(reader.record.bytes.data(), reader.record.bytes.size());
    }
    if (result == kOk) {
        const std::int32_t count = reader.record.dataFileCount();
        if (count < 0 || count > kMaxDataFiles) {
            // The table holds 1010 records; a file that claims more (or fewer than none) is
            // damaged, and nothing of it is used.
            result = kErrDataFileCount;
        } else {
            std::fill(reader.table.begin(), reader.table.end(), DataFileRecord{});
            std::array<std::uint8_t, kDataFileRecordSize> bytes{};
            for (std::int32_t number = 1; number <= count && result == kOk; ++number) {
                result = reader.file.readExact(bytes.data(), bytes.size());
                if (result == kOk) reader.table[number] = decodeDataFileRecord(bytes);
            }
        }
    }
    if (result != kOk) {
        // A file that could not be read whole is of no use to a later attempt, and an open
        // handle would keep WorkDir from being deleted when the installer closes.
        releaseSaverDataFile(reader);
        if (showErrors) showOpeningError(path, result);
    }
    return result;
}

ResultCode expandDataFile(SaverDataReader& reader, const std::string& libraryFolder,
                          const std::string& targetFolder, int number) {
    if (number < 1 || number > reader.record.dataFileCount() || number > kMaxDataFiles) {
        return kErrDataFileNumber;
    }
    if (!reader.dataFileOpen) return kErrDataFileNotOpen;

    const DataFileRecord& record = reader.table[number];
    if (!isSafeDataFileName(record.fileName)) {
        showInstallError(kErrUnsafeName, record.fileName);
        return kErrUnsafeName;
    }
    const std::string target = targetFolder + record.fileName;

    std::array<std::uint8_t, kDataBlockHeaderSize> headerBytes{};
    Outcome outcome;
    if (record.dataOffset < 0) {
        outcome = {ERROR_NEGATIVE_SEEK, Failure::Io};
    } else if (ResultCode rc = reader.file.seek(record.dataOffset); rc != kOk) {
        outcome = {rc, Failure::Io};
    } else if (rc = reader.file.readExact(headerBytes.data(), headerBytes.size()); rc != kOk) {
        outcome = {rc, Failure::Io};
    }
    if (outcome.result != kOk) {
        showReadingError(outcome.result);
        return outcome.result;
    }
    const DataBlockHeader block = decodeDataBlockHeader(headerBytes);
    if (block.fileSize == 0) return kOk;  // nothing to write

    const std::string folder = folderPartOf(target);
    if (!folder.empty() && !folderExists(folder)) createFolderTree(folder);

    bool written = false;
    outcome = writeBlock(reader, libraryFolder, target,
                         std::int64_t{record.dataOffset} + kDataBlockHeaderSize, block, written);
    if (outcome.result == kOk) return kOk;

    if (outcome.failure == Failure::Io) showReadingError(outcome.result);
    if (outcome.failure == Failure::Target) showInstallError(outcome.result, target);
    if (written) deleteFileClearingAttributes(target);
    return outcome.result;
}

ResultCode closeSaverDataFile(SaverDataReader& reader, const std::string& path) {
    if (!reader.dataFileOpen) return kOk;
    reader.dataFileOpen = false;
    const ResultCode result = reader.file.close();
    if (result != kOk) {
        showMessage(fileClosingMessage(path, systemMessageText(result)));
    }
    return result;
}

void SaverDataReaderDeleter::operator()(SaverDataReader* reader) const noexcept {
    delete reader;
}

ResultCode writeSaverFiles(RunState& run, InstallProgress& progress) {
    if (!run.saverDataReader) run.saverDataReader.reset(new SaverDataReader);
    return writeSaverFiles(run, *run.saverDataReader, progress);
}

ResultCode writeSaverFiles(RunState& run, SaverDataReader& reader, InstallProgress& progress) {
    progress.showStatus(kExpandingFilesStatus);
    // Held for the whole pass, so that each imploded data file's own load of the library only
    // counts a reference instead of mapping the file afresh.
    const TCompressor libraryKeptLoaded(run.folders.workDir);

    // Every attempt reads the file from its start: nothing of an earlier attempt is reused.
    if (reader.dataFileOpen) releaseSaverDataFile(reader);
    ResultCode result = openSaverDataFile(reader, run.saverDataFilePath, true);
    std::string firstName;
    if (result == kOk) {
        if (reader.record.firstDataFileMode() == kFirstDataFileIsPreviewCopy)
            reader.table[1].fileType = kDataFileTypeCopy;
        firstName = reader.table[1].fileName;
    }

    const std::int32_t count = result == kOk ? reader.record.dataFileCount() : 0;
    for (std::int32_t number = 1; number <= count && result == kOk; ++number) {
        const DataFileRecord& record = reader.table[number];
        if (record.fileName.empty()) continue;
        if (!isSafeDataFileName(record.fileName)) {
            showInstallError(kErrUnsafeName, record.fileName);
            result = kErrUnsafeName;
            break;
        }
        if (record.fileType != kDataFileTypeCopy) {
            result = expandDataFile(reader, run.folders.workDir, run.saverDataDir, number);
            continue;
        }
        // Data file 1 is the preview movie start-up extracted; later copies duplicate data
        // file 1, which already lies in SaverDataDir.
        const std::string source =
            number == 1 ? run.folders.workDir + kPreviewMovieName : run.saverDataDir + firstName;
        const std::string target = run.saverDataDir + record.fileName;
        if (!copyFileClearingAttributes(source, target) && source != target) {
            showInstallError(kErrDataFileCopy, source);
            result = kErrDataFileCopy;
        }
    }

    if (result == kOk) {
        result = closeSaverDataFile(reader, run.saverDataFilePath);
        progress.stepProgress();
    } else {
        // Closed on failure too, so that the install sequence can delete the file and the
        // form's clean-up can delete WorkDir.
        releaseSaverDataFile(reader);
    }

    // A name that would leave SaverDataDir gets no attribute either.
    if (isSafeDataFileName(firstName)) {
        const std::string first = run.saverDataDir + firstName;
        const DWORD attributes = GetFileAttributesA(first.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            SetFileAttributesA(first.c_str(), attributes | FILE_ATTRIBUTE_ARCHIVE);
        }
    }
    return result;
}
