// Making room for the saver before its files are written: is a saver of this name there
// already, may it be overwritten, remove it, and create the folders the install writes into.
#pragma once

#include <string>

#include "sys/result_codes.h"

// Every folder argument ends with "\".

// An earlier engine in folder: the file name + ".scr" (a folder of that name is none, and
// removeSaverFrom would not remove it).
bool saverEngineExistsIn(const std::string& folder, const std::string& name);

// A saver is present in folder when folder holds the file name + ".scr" or a folder
// name + "\".
bool saverExistsIn(const std::string& folder, const std::string& name);

// Deletes the file folder + name + ".scr" and the folder folder + name + "\" with everything
// in it. The folder's result replaces the file's when both exist.
ResultCode removeSaverFrom(const std::string& folder, const std::string& name);

// Creates folder and folder + name + "\", one level each. 0, or the system's error number of
// the first creation that failed (183, already exists, counts as 0).
ResultCode createSaverFolders(const std::string& folder, const std::string& name);

// Looks for an earlier copy in folder (saverExistsIn) and in windowsDir, where only the engine
// file name + ".scr" counts (saverEngineExistsIn); when there is one and ask is set, asks once
// (OK or Cancel) with name immediately followed by question. Cancel, or a question that
// cannot be shown (unshownBoxAnswer): -454, nothing touched.
// Otherwise removes the earlier copies (failures not examined; in windowsDir the engine file
// only, never a folder) and returns createSaverFolders(folder, name).
ResultCode prepareSaverFolders(const std::string& windowsDir, const std::string& folder,
                               const std::string& name, bool ask, const std::string& question);
