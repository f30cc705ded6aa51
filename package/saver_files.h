// The saver's data files: the saver data file (slot 8, extracted into WorkDir) holds the
// SaverDataRecord, a file table and the data blocks; writeSaverFiles writes every data file of
// its table into SaverDataDir.
#pragma once

#include <string>
#include <vector>

#include "package/install_progress.h"
#include "package/package_format.h"
#include "package/run_state.h"
#include "sys/file_stream.h"
#include "sys/result_codes.h"

inline constexpr char kExpandingFilesStatus[] = "Expanding files...";
inline constexpr char kPreviewMovieName[] = "installer.swf";

// The reader's state for the run: the open saver data file and what was read from it. One
// object, held by the run's RunState. writeSaverFiles closes the file whatever its outcome, so
// every install attempt reads it afresh.
struct SaverDataReader {
    FileStream file;
    bool dataFileOpen = false;
    SaverDataRecord record;
    // Slots 1 to 1010; slot 0 is unused so that numbers index directly.
    std::vector<DataFileRecord> table = std::vector<DataFileRecord>(kMaxDataFiles + 1);
};

// Shows "Expanding files..." and, once every file is written, one progress step. With the
// run's reader (run.saverDataReader, made when missing), or with the reader given.
ResultCode writeSaverFiles(RunState& run, InstallProgress& progress);
ResultCode writeSaverFiles(RunState& run, SaverDataReader& reader, InstallProgress& progress);

// Reads the SaverDataRecord and the file table and leaves the file open; after a failure the
// file is closed again.
ResultCode openSaverDataFile(SaverDataReader& reader, const std::string& path, bool showErrors);

// Writes data file `number` (1 to dataFileCount) into targetFolder, exploding imploded blocks
// with the library in libraryFolder (WorkDir).
ResultCode expandDataFile(SaverDataReader& reader, const std::string& libraryFolder,
                          const std::string& targetFolder, int number);

// path is only for the message when closing fails.
ResultCode closeSaverDataFile(SaverDataReader& reader, const std::string& path);
