// The installer's icon and version information, as the author gives them in the manifest's
// [installer] table, and the resources the tool writes from them into the stub's .rsrc: the
// stub's own entries (its manifest above all) are kept, its version information is replaced,
// and its default icon gives way to the author's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tool/icon_file.h"
#include "tool/resource_tree.h"
#include "tool/version_info.h"

struct InstallerIdentity {
    std::string iconFile;  // the manifest's text, for messages; empty: the stub's icon
    std::vector<std::uint8_t> iconBytes;
    std::optional<std::string> productName;      // default: the saver name
    std::optional<std::string> version;          // four numbers; default 1.0.0.0
    std::optional<std::string> company;          // default: none
    std::optional<std::string> copyright;        // default: none
    std::optional<std::string> fileDescription;  // default: "<saver name> Setup"

    bool anyGiven() const {
        return !iconFile.empty() || productName || version || company || copyright ||
               fileDescription;
    }
};

// The longest text a version string may hold, in UTF-16 units: what Explorer's properties
// show in full, and far inside the 64 KiB a version block can count.
inline constexpr std::size_t kMaxVersionTextLength = 255;
inline constexpr char kDefaultVersion[] = "1.0.0.0";

// The version information for these fields: the defaults filled in, empty company and
// copyright left out. Adds a line per problem ("[installer] version \"1.2\": ...").
bool versionInfoOf(const InstallerIdentity& identity, const std::string& saverName,
                   VersionInfo& info, std::vector<std::string>& problems);

// The stub's entries with the author's version information and, if given, icon.
bool installerResourceEntries(const InstallerIdentity& identity, const std::string& saverName,
                              const std::vector<ResourceEntry>& stubEntries,
                              std::vector<ResourceEntry>& entries,
                              std::vector<std::string>& problems);

// What inspect and verify read back from an installer's resources.
struct ResourcesView {
    bool present = false;  // a resource section could be read
    std::uint32_t sectionSize = 0;
    std::string readError;  // headers or tree unreadable
    std::optional<VersionInfo> version;
    std::vector<IconGroupEntry> icons;  // the first icon group: the one Explorer shows
    std::size_t manifestSize = 0;
    std::string executionLevel;  // requestedExecutionLevel's level, empty when none
};

// Fills view from the entries and adds a problem line for each malformed or missing resource.
void readInstallerResources(const std::vector<ResourceEntry>& entries, ResourcesView& view,
                            std::vector<std::string>& problems);
