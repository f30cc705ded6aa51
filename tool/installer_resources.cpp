/*
 * Builds the installer's version and icon resources from the author's [installer] values, and
 * reads an installer's resources back for checking. versionInfoOf fills in the defaults and checks
 * lengths. installerResourceEntries calls it and loads the icon, then writes entries only when
 * neither step added a problem. readInstallerResources looks at the first version resource, the
 * first icon group with each image it names, and manifest 1. Every function appends to the
 * caller's problem list and judges success by whether that list grew.
 */
#include "tool/installer_resources.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kUsEnglish = 0x0409;
constexpr std::uint16_t kFirstIconId = 1;
constexpr std::uint16_t kGroupId = 1;
constexpr std::uint16_t kVersionId = 1;
// Prefixed to every problem raised here, so a message names the manifest table whose value caused
// it.
constexpr char kPlace[] = "[installer]";

// The new resources take the language of the stub's manifest (RT_MANIFEST 1), so they sit beside
// the stub's own entries; a stub without that manifest gets US English.
std::uint16_t languageOfStub(const std::vector<ResourceEntry>& stubEntries) {
    if (const ResourceEntry* manifest = findResource(stubEntries, kResourceManifest, 1)) {
        return manifest->language;
    }
    return kUsEnglish;
}

}  // namespace

bool versionInfoOf(const InstallerIdentity& identity, const std::string& saverName,
                   VersionInfo& info, std::vector<std::string>& problems) {
    // Only problems added by this call count, so problems already in the caller's list do not make
    // it fail.
    const std::size_t before = problems.size();
    info = VersionInfo{};
    const std::string versionGiven = identity.version.value_or(kDefaultVersion);
    if (!parseVersionNumbers(versionGiven, info.fileVersion)) {
        problems.push_back(std::string(kPlace) + " version \"" + versionGiven +
                           "\": must be four numbers from 0 to 65535 separated by dots, "
                           "like \"1.2.0.0\"");
    }
    // FileVersion and ProductVersion are both written from the parsed numbers, not from the text
    // the author gave.
    info.productVersion = info.fileVersion;
    const std::string version = versionText(info.fileVersion);
    // key names the manifest key in messages. The two version strings have none, but they can
    // never be too long: four numbers of at most 65535 give at most 23 characters.
    const struct {
        const char* key;       // the manifest's
        const char* resource;  // the version string's
        std::string value;
    } fields[] = {
        {"company", "CompanyName", identity.company.value_or("")},
        {"fileDescription", "FileDescription", identity.fileDescription.value_or(saverName + " Setup")},
        {"", "FileVersion", version},
        {"copyright", "LegalCopyright", identity.copyright.value_or("")},
        {"productName", "ProductName", identity.productName.value_or(saverName)},
        {"", "ProductVersion", version},
    };
    for (const auto& field : fields) {
        if (field.value.empty()) continue;
        // Length is counted in UTF-16 units, the form the version block stores; "é" is two UTF-8
        // bytes but one unit.
        const std::size_t length = utf16Of(field.value).size();
        if (length > kMaxVersionTextLength) {
            problems.push_back(std::string(kPlace) + " " + field.key + ": " +
                               std::to_string(length) + " characters; at most " +
                               std::to_string(kMaxVersionTextLength) + " fit");
        }
        // A string that is too long is still added; the extra problem line is what makes the
        // result false.
        info.strings.emplace_back(field.resource, field.value);
    }
    return problems.size() == before;
}

bool installerResourceEntries(const InstallerIdentity& identity, const std::string& saverName,
                              const std::vector<ResourceEntry>& stubEntries,
                              std::vector<ResourceEntry>& entries,
                              std::vector<std::string>& problems) {
    const std::size_t before = problems.size();
    VersionInfo info;
    // The return value is ignored because the problem count checked below also covers the icon.
    versionInfoOf(identity, saverName, info, problems);
    std::vector<IconImage> images;
    // An empty iconFile keeps the stub's own icon, and then iconBytes is not read at all.
    if (!identity.iconFile.empty()) {
        std::string error;
        if (!readIconFile(identity.iconBytes, images, error)) {
            problems.push_back(std::string(kPlace) + " icon \"" + identity.iconFile + "\": " +
                               error);
        }
    }
    // On any problem, entries is left exactly as the caller passed it.
    if (problems.size() != before) return false;

    const std::uint16_t language = languageOfStub(stubEntries);
    entries.clear();
    // Stub entries keep their order. Its version information is always dropped; its RT_ICON and
    // RT_GROUP_ICON entries are dropped only when author images replace them.
    for (const ResourceEntry& entry : stubEntries) {
        const bool icon = entry.type == kResourceIcon || entry.type == kResourceGroupIcon;
        if (entry.type == kResourceVersion || (icon && !images.empty())) continue;
        entries.push_back(entry);
    }
    entries.push_back({kResourceVersion, kVersionId, language, encodeVersionInfo(info)});
    // Images are numbered from kFirstIconId, so three images become RT_ICON 1, 2 and 3. The group
    // is encoded with the same first id, so it refers to exactly those entries.
    for (std::size_t i = 0; i < images.size(); ++i) {
        entries.push_back({kResourceIcon, static_cast<std::uint16_t>(kFirstIconId + i), language,
                           images[i].bytes});
    }
    if (!images.empty()) {
        entries.push_back(
            {kResourceGroupIcon, kGroupId, language, encodeIconGroup(images, kFirstIconId)});
    }
    return true;
}

void readInstallerResources(const std::vector<ResourceEntry>& entries, ResourcesView& view,
                            std::vector<std::string>& problems) {
    // This takes the first entry of a type whatever its id or language. The manifest, by contrast,
    // is looked up by id 1.
    const auto firstOf = [&entries](std::uint16_t type) -> const ResourceEntry* {
        for (const ResourceEntry& entry : entries) {
            if (entry.type == type) return &entry;
        }
        return nullptr;
    };
    if (const ResourceEntry* version = firstOf(kResourceVersion)) {
        VersionInfo info;
        std::string error;
        if (decodeVersionInfo(version->data, info, error)) {
            view.version = info;
        } else {
            problems.push_back("resources: " + error);
        }
    } else {
        problems.push_back("resources: no version information (RT_VERSION)");
    }
    if (const ResourceEntry* group = firstOf(kResourceGroupIcon)) {
        std::string error;
        if (!readIconGroup(group->data, view.icons, error)) {
            problems.push_back("resources: the icon group " + error);
        }
        // Runs even if the group failed to read, checking whatever entries readIconGroup left in
        // view.icons.
        for (std::size_t i = 0; i < view.icons.size(); ++i) {
            const IconGroupEntry& icon = view.icons[i];
            const ResourceEntry* image = findResource(entries, kResourceIcon, icon.id);
            const std::string label = "resources: icon image " + std::to_string(i + 1) +
                                      " (RT_ICON " + std::to_string(icon.id) + ")";
            if (image == nullptr) {
                problems.push_back(label + " is missing");
            } else if (image->data.size() != icon.size) {
                problems.push_back(label + " has " + std::to_string(image->data.size()) +
                                   " bytes; its group says " + std::to_string(icon.size));
            }
        }
    } else {
        problems.push_back("resources: no icon (RT_GROUP_ICON)");
    }
    if (const ResourceEntry* manifest = findResource(entries, kResourceManifest, 1)) {
        view.manifestSize = manifest->data.size();
        const std::string text(manifest->data.begin(), manifest->data.end());
        // A plain text search: only this exact spelling matches. level="asInvoker" gives
        // asInvoker; level = "x" or level='x' is not found.
        const std::string key = "requestedExecutionLevel level=\"";
        if (const std::size_t at = text.find(key); at != std::string::npos) {
            const std::size_t end = text.find('"', at + key.size());
            if (end != std::string::npos) view.executionLevel = text.substr(at + key.size(), end - at - key.size());
        }
        // An empty level="" is reported the same way as a missing attribute.
        if (view.executionLevel.empty()) {
            problems.push_back("resources: the application manifest requests no execution level");
        }
    } else {
        problems.push_back("resources: no application manifest (RT_MANIFEST 1)");
    }
}
