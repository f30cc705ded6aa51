#include "sys/saver_folders.h"

#include <windows.h>

#include "sys/file_operations.h"
#include "sys/message_boxes.h"
#include "sys/message_catalogue.h"

namespace {

// folder + name + ending, appended in place: one helper for both names keeps the stub small.
std::string pathIn(const std::string& folder, const std::string& name, const char* ending) {
    std::string path = folder;
    path += name;
    path += ending;
    return path;
}

std::string scrPathOf(const std::string& folder, const std::string& name) {
    return pathIn(folder, name, ".scr");
}

std::string saverFolderOf(const std::string& folder, const std::string& name) {
    return pathIn(folder, name, "\\");
}

// One level: the parent must exist. A folder that appeared meanwhile is as good as a new one.
ResultCode createOneFolder(const std::string& folder) {
    if (folderExists(folder) || ::CreateDirectoryA(folder.c_str(), nullptr)) return kOk;
    const DWORD error = ::GetLastError();
    return error == ERROR_ALREADY_EXISTS ? kOk : static_cast<ResultCode>(error);
}

}  // namespace

bool saverEngineExistsIn(const std::string& folder, const std::string& name) {
    return fileExists(scrPathOf(folder, name));
}

bool saverExistsIn(const std::string& folder, const std::string& name) {
    return saverEngineExistsIn(folder, name) || folderExists(saverFolderOf(folder, name));
}

ResultCode removeSaverFrom(const std::string& folder, const std::string& name) {
    // No such file (a folder of that name included) counts as deleted: 0.
    ResultCode result = deleteFileClearingAttributes(scrPathOf(folder, name));
    if (const std::string saverFolder = saverFolderOf(folder, name); folderExists(saverFolder)) {
        result = deleteFolderTree(saverFolder);
    }
    return result;
}

ResultCode createSaverFolders(const std::string& folder, const std::string& name) {
    // When the vendor folder cannot be made, its reason (typically 5, access denied) is the
    // one to report: the saver's folder inside it would only add "path not found".
    if (const ResultCode rc = createOneFolder(folder); rc != kOk) return rc;
    return createOneFolder(saverFolderOf(folder, name));
}

ResultCode prepareSaverFolders(const std::string& windowsDir, const std::string& folder,
                               const std::string& name, bool ask, const std::string& question) {
    const bool inFolder = saverExistsIn(folder, name);
    // The saver's name is the package's: in the Windows folder a folder of that name ("Fonts",
    // "Temp", "System32") is Windows' own, so only the engine file counts there.
    const bool inWindows = saverEngineExistsIn(windowsDir, name);
    if ((inFolder || inWindows) && ask &&
        showMessage(overwriteQuestionMessage(name, question)) != kIdOk) {
        return kErrOverwriteDeclined;
    }
    // A copy that stays is written over by the later steps.
    if (inWindows) deleteFileClearingAttributes(scrPathOf(windowsDir, name));
    if (inFolder) removeSaverFrom(folder, name);
    return createSaverFolders(folder, name);
}
