/*
 * Fills slot 1 with a library found beside the stub when the manifest leaves that slot empty.
 * implodeLibraryPlaces builds the candidate paths from the stub's folder. addDefaultImplodeLibrary
 * reads the first regular file among them into a stored library slot, and puts the slot label in
 * front of any read error.
 */
#include "tool/implode_library.h"

#include "tool/file_bytes.h"
#include "tool/package_checks.h"

std::vector<std::filesystem::path> implodeLibraryPlaces(const std::filesystem::path& stub) {
    const std::filesystem::path folder = stub.parent_path();
    return {folder / "impborl.dll", folder.parent_path() / "codec" / "impborl.dll"};
}

bool addDefaultImplodeLibrary(Manifest& manifest, const std::filesystem::path& stub,
                              std::string& error) {
    // A slot the manifest already filled is kept as it is and counts as success, so the search
    // runs only for an empty slot 1.
    if (manifest.slots[kSlotImplodeLibrary]) return true;
    const std::vector<std::filesystem::path> places = implodeLibraryPlaces(stub);
    for (const std::filesystem::path& place : places) {
        std::error_code code;
        // The error_code overload keeps a missing or unreachable path from throwing. Such a place
        // is skipped rather than reported, and the next one is tried.
        if (!std::filesystem::is_regular_file(place, code)) continue;
        SlotInput library;
        library.name = std::string(kImplodeLibraryStoredName);
        library.kind = kKindLibrary;
        library.storage.storage = Storage::Stored;
        if (!readFileBytes(place, library.bytes, error)) {
            error = "[slots.1] the implode library: " + error;
            return false;
        }
        manifest.slots[kSlotImplodeLibrary] = std::move(library);
        return true;
    }
    error =
        "[slots.1] the implode library: the manifest names none, and there is no impborl.dll "
        "beside the stub \"" +
        utf8Of(stub) + "\" (looked for \"" + utf8Of(places[0]) + "\" and \"" + utf8Of(places[1]) +
        "\"); build it with the stub (cmake --build --preset win32 --target impborl "
        "installer_stub), or name one in [slots.1]";
    return false;
}
