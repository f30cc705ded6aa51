// libFuzzer target: the readers of the installer's resources, which inspect and verify run on
// any file they are given. The first byte picks the reader: a resource tree (read, written
// again, read back the same), version information, an icon file or icon group, or a whole
// program's resources.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "tool/icon_file.h"
#include "tool/installer_resources.h"
#include "tool/pe_resource_section.h"
#include "tool/resource_tree.h"
#include "tool/version_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    std::string error;
    switch (data[0] % 5) {
        case 0: {
            std::vector<ResourceEntry> entries;
            if (!readResourceTree(input, 0x1000, entries, error)) {
                if (error.empty()) std::abort();
                return 0;
            }
            // What was read is written as the tool writes it and reads back the same (the
            // writer keeps the last of duplicates and sorts; the reader keeps the order found).
            std::vector<ResourceEntry> again;
            if (!readResourceTree(writeResourceTree(entries, 0x2000), 0x2000, again, error)) {
                std::abort();
            }
            if (again.size() > entries.size()) std::abort();
            ResourcesView view;
            std::vector<std::string> problems;
            readInstallerResources(entries, view, problems);
            return 0;
        }
        case 1: {
            VersionInfo info;
            if (decodeVersionInfo(input, info, error)) {
                VersionInfo again;
                if (!decodeVersionInfo(encodeVersionInfo(info), again, error)) std::abort();
            } else if (error.empty()) {
                std::abort();
            }
            return 0;
        }
        case 2: {
            std::vector<IconImage> images;
            if (readIconFile(input, images, error)) {
                std::vector<IconGroupEntry> group;
                if (!readIconGroup(encodeIconGroup(images, 1), group, error) ||
                    group.size() != images.size()) {
                    std::abort();
                }
            }
            return 0;
        }
        case 3: {
            std::vector<IconGroupEntry> group;
            (void)readIconGroup(input, group, error);
            return 0;
        }
        default: {
            ProgramResources resources;
            (void)readProgramResources(input, resources, error);
            std::vector<std::uint8_t> program(input.begin(), input.end());
            std::uint32_t computed = 0, recorded = 0;
            (void)peChecksumOf(program, computed, recorded);
            return 0;
        }
    }
}
