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
    // The printed forms cost several times the reading: one input in sixteen goes through them,
    // chosen by a hash of its bytes so the same input always takes the same path. (A byte of the
    // input would do poorly: mutations keep it, so the fuzzer's favourite inputs, those that
    // reach the printing code, would nearly all print.)
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    if (hash % 16 == 0) {
        (void)describeInstaller(view);
        (void)installerJson(view);
    }
    return 0;
}
