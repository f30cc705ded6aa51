/*
 * Builds the starter manifest for `saverpack init`. writeStarterManifest refuses when saver.toml
 * is already there, lists the folder with listFolder and takes the saver's fallback name from the
 * folder's own path. chooseStarter then assigns files to slots from that listing alone, with no
 * file system access, and records what it could not decide as notes. starterManifestText turns the
 * choice into commented TOML, which is written as raw bytes.
 */
#include "tool/manifest_starter.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "package/package_format.h"
#include "tool/ansi_text.h"
#include "tool/file_bytes.h"

namespace {

// The file name's extension from its last "." on, in lower case; "" when there is none.
std::string extensionOf(const std::string& name) {
    // A dot at position 0 is not an extension, so ".profile" gives "" while "Saver.SCR" gives
    // ".scr".
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : lowerAscii(name.substr(dot));
}

// The mirror of extensionOf: "a.b.bmp" gives "a.b", and ".profile" keeps its whole name because
// its leading dot is not an extension.
std::string stemOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The stem in lower case without blanks, "-" and "_": "Read Me" and "read_me" are "readme".
std::string plainStem(const std::string& name) {
    std::string out;
    for (char c : lowerAscii(stemOf(name))) {
        if (c != ' ' && c != '-' && c != '_') out += c;
    }
    return out;
}

bool startsWithAny(const std::string& text, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&text](std::string_view prefix) { return text.starts_with(prefix); });
}

// An empty result means the file cannot serve as a preview; chooseStarter uses this both as the
// fit test and to set installMode.
std::optional<std::uint8_t> previewMode(const std::string& name) {
    const std::string extension = extensionOf(name);
    if (extension == ".bmp") return kInstallModeBitmap;
    if (extension == ".jpg" || extension == ".jpeg") return kInstallModeJpeg;
    if (extension == ".swf") return kInstallModeFlash;
    return std::nullopt;
}

// TOML basic string: quotes, backslashes and control characters escaped.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A key line with its comment in the column the sample manifest uses.
std::string line(const std::string& code, const std::string& comment = {}) {
    if (comment.empty()) return code + "\n";
    std::string out = code;
    // Pads the code out to column 32; "kind = 7" (8 characters) gets 24 spaces, and code of 32
    // characters or more gets a single space.
    out.append(code.size() < 32 ? 32 - code.size() : 1, ' ');
    return out + "# " + comment + "\n";
}

std::string flag(bool value) {
    return value ? "true" : "false";
}

}  // namespace

StarterChoice chooseStarter(const std::vector<FolderEntry>& given, const std::string& folderName) {
    // Sorting a copy by name makes every pick independent of the caller's listing order: among
    // equal candidates, the first in byte order wins.
    std::vector<FolderEntry> entries = given;
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    StarterChoice choice;
    std::vector<std::string> used;
    // Skips folders, dot-files and names already picked, so one file never fills two slots; the
    // pick order below (engine, preview, licence, post-install) decides who gets a file that fits
    // several.
    const auto isFree = [&used](const FolderEntry& entry) {
        return !entry.isFolder && !entry.name.starts_with(".") &&
               std::find(used.begin(), used.end(), entry.name) == used.end();
    };
    // The first free file that fits, those whose stem is preferred first.
    const auto pick = [&](auto fits, std::string_view preferredStem) -> std::string {
        std::vector<std::string> found;
        for (const FolderEntry& entry : entries) {
            if (isFree(entry) && fits(entry.name)) found.push_back(entry.name);
        }
        if (found.empty()) return {};
        // A preferred stem beats order: given "a.bmp" and "Preview.JPG", plainStem gives "preview"
        // for the second, so it is chosen; with no match the first found is taken.
        auto chosen = std::find_if(found.begin(), found.end(), [&](const std::string& name) {
            return !preferredStem.empty() && plainStem(name) == preferredStem;
        });
        if (chosen == found.end()) chosen = found.begin();
        used.push_back(*chosen);
        return *chosen;
    };

    // Counted before pick runs, because pick marks the engine as used and it would drop out of a
    // later count; the count only feeds the note below.
    std::vector<std::string> engines;
    for (const FolderEntry& entry : entries) {
        if (isFree(entry) && extensionOf(entry.name) == ".scr") engines.push_back(entry.name);
    }
    choice.engine = pick([](const std::string& name) { return extensionOf(name) == ".scr"; }, "");
    // Without an engine the saver is named after the folder, and the note tells the author the
    // build will refuse.
    if (choice.engine.empty()) {
        choice.saverName = folderName;
        choice.notes.push_back("no engine (.scr) found: build refuses until [slots.6] names one");
    } else {
        choice.saverName = stemOf(choice.engine);
        if (engines.size() > 1) {
            choice.notes.push_back("more than one engine (.scr): took \"" + choice.engine +
                                   "\" for [slots.6]");
        }
    }

    choice.preview =
        pick([](const std::string& name) { return previewMode(name).has_value(); }, "preview");
    // Dereferencing is sound because pick only returns names whose previewMode has a value; an
    // empty preview leaves mode 0.
    choice.installMode = choice.preview.empty() ? 0 : *previewMode(choice.preview);

    choice.licence = pick(
        [](const std::string& name) {
            const std::string extension = extensionOf(name);
            return (extension == ".rtf" || extension == ".txt") &&
                   startsWithAny(plainStem(name), {"licence", "license", "eula"});
        },
        "");
    // A "readme" or "postinstall" stem of any extension except ".scr" fits; because the licence is
    // picked first, a file it took cannot come back here.
    choice.postInstall = pick(
        [](const std::string& name) {
            return extensionOf(name) != ".scr" &&
                   startsWithAny(plainStem(name), {"readme", "postinstall"});
        },
        "");

    std::vector<std::string> folders;
    for (const FolderEntry& entry : entries) {
        if (entry.isFolder && !entry.name.starts_with(".")) folders.push_back(entry.name);
    }
    // Case-insensitive match; when several spellings exist, the last in byte order wins, so "DATA"
    // and "data" give "data".
    for (const std::string& folder : folders) {
        if (lowerAscii(folder) == "data") choice.dataFolder = folder;
    }
    // With no "data" folder, a lone sub-folder is taken; with none at all, slot 8 simply gets no
    // folder and no note.
    if (choice.dataFolder.empty() && folders.size() == 1) choice.dataFolder = folders.front();
    if (choice.dataFolder.empty() && folders.size() > 1) {
        choice.notes.push_back(
            "several folders and none named \"data\": the saver installs no "
            "data files until [slots.8.saverData] folder names one");
    }

    for (const FolderEntry& entry : entries) {
        if (entry.isFolder || lowerAscii(entry.name) != "settings.bin") continue;
        // Only a file of exactly the record size is used; any other size, including 0 from an
        // unreadable entry, is reported and left out.
        if (entry.size == kSaverDataRecordSize) {
            choice.settings = entry.name;
        } else {
            choice.notes.push_back("\"" + entry.name + "\" has " + std::to_string(entry.size) +
                                   " bytes, not the 1240 of the engine's settings record: "
                                   "left out");
        }
    }
    return choice;
}

std::string starterManifestText(const StarterChoice& c) {
    std::string t;
    t += "# The screen saver's installer: the manifest \"saverpack init\" wrote for the files it\n"
         "# found in this folder. Paths are relative to this file. Edit it, then:\n"
         "#     saverpack build " +
         std::string(kStarterManifestName) +
         " -o setup.exe\n"
         "#     saverpack verify setup.exe\n"
         "# Slot 1, the implode library, is the project's impborl.dll found beside the stub.\n"
         "# Slots 7, 9 and 10 (and slot 3 without a preview), when left out, get an empty\n"
         "# placeholder that stays in the installer's work folder and goes away with it.\n\n";

    // Any installMode outside the three preview modes, in practice 0, gets the list of possible
    // values instead.
    const char* mode = c.installMode == kInstallModeBitmap ? "bitmap picture preview"
                       : c.installMode == kInstallModeJpeg ? "JPEG picture preview"
                       : c.installMode == kInstallModeFlash
                           ? "Flash movie preview"
                           : "no preview (1 bitmap, 8 JPEG, 2 Flash movie, 4 quiet)";
    t += line("installMode = " + std::to_string(c.installMode), mode);
    t += line("hasLicense = " + flag(!c.licence.empty()), "the form shows slot 4 for acceptance");
    t += line("hasPostInstallFile = " + flag(!c.postInstall.empty()),
              "slot 5 is opened after installing");
    t += line("carriesFlashInstaller = false", "slot 2: a Flash Player installer");
    t += line("flashAXInstallerVersion = 0");
    t += line("offerControlPanel = true", "offer the screen saver control panel at the end");
    t += line("saverName = " + quoted(c.saverName),
              "the saver's folder; at most 64 bytes of Windows-1252");

    // A slot's lines, or the same lines commented out under a note when its file is missing.
    const auto slot = [&t](int number, const std::string& comment, const std::string& file,
                           const std::string& example, const std::string& extra, int kind,
                           const std::string& missing) {
        // With no file found, every line of the slot is commented out and the example name stands
        // in its place, so the manifest still parses.
        const std::string prefix = file.empty() ? "# " : "";
        t += "\n";
        if (!file.empty()) {
            t += line("[slots." + std::to_string(number) + "]", comment);
        } else {
            t += "# " + missing + "\n";
            // The header goes through line() first, so its comment stays aligned after the "# "
            // prefix.
            t += "# " + line("[slots." + std::to_string(number) + "]", comment);
        }
        t += prefix + "file = " + quoted(file.empty() ? example : file) + "\n";
        if (!extra.empty()) t += prefix + extra + "\n";
        t += prefix + "kind = " + std::to_string(kind) + "\n";
    };
    slot(3, "the preview shown on the form", c.preview, "preview.bmp", "", 7,
         "No preview (.bmp, .jpg, .swf) found; to show one, set installMode and add:");
    slot(4, "the licence the user accepts", c.licence, "licence.rtf", "", 7,
         "No licence (licence.rtf or .txt) found; to ask for one, set hasLicense and add:");
    slot(5, "opened after a successful install", c.postInstall, "readme.txt", "", 7,
         "No post-install file (readme.*) found; to open one, set hasPostInstallFile and add:");
    // The engine is renamed after the saver, e.g. "MySaver.scr", and is the only slot here with
    // kind 2.
    slot(6, "the engine, into the system folder, named after the saver", c.engine, "engine.scr",
         "name = " + quoted(c.saverName + ".scr"), 2,
         "No engine (.scr) found; build refuses until this slot names one:");

    t += "\n";
    t += line("[slots.8]", "the saver data file: the engine's settings and data files");
    // Slot 8 names no file: its bytes are built from the [slots.8.saverData] folder and settings
    // below.
    t += "name = " + quoted(kStarterSaverDataName) + "\n";
    t += "kind = 7\n";
    t += "\n[slots.8.saverData]\n";
    // Without a folder or settings, the keys are written commented out so the author sees where
    // they belong.
    if (c.dataFolder.empty()) {
        t += "# folder = \"data\"               # every file below it goes into the saver's "
             "folder\n";
    } else {
        t += line("folder = " + quoted(c.dataFolder),
                  "every file below it goes into the saver's folder");
    }
    if (c.settings.empty()) {
        t += "# settings = \"settings.bin\"     # the engine's 1240-byte record; default all "
             "zeros\n";
    } else {
        t += line("settings = " + quoted(c.settings), "the engine's 1240-byte settings record");
    }

    t += "\n# Extra files: slots 7, 9 and 10, each landing by its kind (1: the saver's folder,\n"
         "# 2: the system folder, 7: the work folder only).\n"
         "# [slots.7]\n"
         "# file = \"notes.txt\"\n"
         "# kind = 1\n";
    return t;
}

bool listFolder(const std::filesystem::path& folder, std::vector<FolderEntry>& entries,
                std::string& error) {
    entries.clear();
    std::error_code code;
    // A path that is missing, not a folder or unreadable gives the same "not a folder" error.
    if (!std::filesystem::is_directory(folder, code)) {
        error = "\"" + utf8Of(folder) + "\" is not a folder";
        return false;
    }
    std::filesystem::directory_iterator it(folder, code), end;
    // increment(code) stops the loop at the first listing error, which then fails the whole
    // listing below.
    for (; !code && it != end; it.increment(code)) {
        FolderEntry entry;
        entry.name = utf8Of(it->path().filename());
        // Errors on a single entry are ignored: the entry stays a non-folder of size 0.
        std::error_code ignored;
        entry.isFolder = it->is_directory(ignored);
        if (!entry.isFolder && it->is_regular_file(ignored)) entry.size = it->file_size(ignored);
        entries.push_back(std::move(entry));
    }
    if (code) {
        error = "cannot list \"" + utf8Of(folder) + "\": " + code.message();
        return false;
    }
    // Directory order is unspecified, so sorting gives the byte order the header promises.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return true;
}

StarterOutcome writeStarterManifest(const std::filesystem::path& folder, StarterChoice& choice,
                                    std::string& error) {
    const std::filesystem::path target = folder / kStarterManifestName;
    std::error_code code;
    // symlink_status counts a link, even one to nothing, as existing, so nothing behind it is ever
    // overwritten.
    if (std::filesystem::exists(std::filesystem::symlink_status(target, code))) {
        error = "\"" + utf8Of(target) +
                "\" already exists; it is left as it is (edit it, or remove it to start anew)";
        return StarterOutcome::AlreadyThere;
    }
    std::vector<FolderEntry> entries;
    if (!listFolder(folder, entries, error)) return StarterOutcome::FileError;
    // The folder's own name names the saver when there is no engine; "." and "x/" have none.
    std::filesystem::path whole = std::filesystem::absolute(folder, code).lexically_normal();
    if (whole.filename().empty()) whole = whole.parent_path();
    // choice is filled before writing, so the caller gets the notes even when the write fails with
    // FileError.
    choice = chooseStarter(entries, utf8Of(whole.filename()));
    const std::string text = starterManifestText(choice);
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    if (!writeFileBytes(target, bytes, error)) return StarterOutcome::FileError;
    return StarterOutcome::Written;
}
