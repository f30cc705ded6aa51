// libFuzzer target: a finished installer from anywhere, as `saverpack inspect` and `verify` read
// it: PE headers, INSTALLER_SIZE_IN_BYTES, the header, every slot, the saver data file, the
// checksum and the certificate table; then both printed forms.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "tool/inspect_output.h"
#include "tool/installer_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InstallerView view;
    std::string error;
    if (!readInstaller(std::span<const std::uint8_t>(data, size), view, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (view.checksum.state == ChecksumView::State::Matches &&
        view.checksum.recorded.coveredLength > size) {
        std::abort();
    }
    if (view.tail.onlyCertificates &&
        std::uint64_t{view.tail.certificates.fileOffset} + view.tail.certificates.size != size) {
        std::abort();
    }
    (void)checksumLine(view);
    (void)signatureLine(view);
    // The printed forms cost as much as the reading: one input in eight (chosen by its last
    // byte, so the same input always takes the same path) goes through them.
    if (size > 0 && data[size - 1] % 8 == 0) {
        (void)describeInstaller(view);
        (void)installerJson(view);
    }
    return 0;
}
