// Writes the fuzzers' seed corpus into <seed-dir>/<target>/: imploded streams of small inputs in
// every mode and dictionary size (explode), the plain inputs behind a selector byte (roundtrip),
// and for the package readers real installers the authoring tool builds from a small synthetic
// stub, their headers and saver data files, command lines and manifests.
#include <cstdio>
#include <string>
#include <vector>

#include "codec/dcl.h"
#include "package/package_format.h"
#include "tests/tool/synthetic_pe.h"
#include "tool/icon_file.h"
#include "tool/package_builder.h"
#include "tool/pe_resource_section.h"
#include "tool/resource_tree.h"
#include "tool/version_info.h"
#include "tool/saver_data_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Succeeds only when every byte was written and the close succeeded; fclose runs before ok is
// tested, so the file is closed even after a short write.
bool writeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The text's characters become bytes one for one, with no terminating zero.
Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Four plain inputs of different shape: CRLF text with repeated phrases, a 600-byte run of zeros,
// 3000 bytes of the low byte of i*i>>3 (i = 100 gives 10000 >> 3 = 1250, stored as 226) and a
// single byte.
std::vector<Bytes> inputs() {
    std::vector<Bytes> v;
    v.push_back(bytesOf(
        "The screen saver installs into the system folder.\r\nThe screen saver installs.\r\n"));
    v.emplace_back(600, 0);
    Bytes mixed;
    for (unsigned i = 0; i < 3000; ++i) mixed.push_back(static_cast<std::uint8_t>(i * i >> 3));
    v.push_back(mixed);
    v.push_back({'A'});
    return v;
}

// A saver data file with stored, imploded, empty and copied data files.
Bytes saverDataFile(Storage storage, bool previewCopy) {
    // Variant 0 passes previewCopy, so its data file starts with a copied installer.swf entry. A
    // build failure is only printed, and the seed is then whatever the builder left in out.
    SaverDataInput input;
    input.firstDataFileMode = previewCopy ? 3 : 0;
    if (previewCopy) input.files.push_back({"installer.swf", {}, true});
    input.files.push_back({"images\\sea.jpg", bytesOf(std::string(300, 'j') + "peg"), false});
    input.files.push_back({"empty.txt", {}, false});
    input.files.push_back({"again.swf", {}, true});
    input.storage.storage = storage;
    Bytes out;
    std::string error;
    if (!buildSaverDataFile(input, out, error)) std::fprintf(stderr, "%s\n", error.c_str());
    return out;
}

// headerAt is the stub's length, used in main as the offset where the kInstallerHeaderSize-byte
// header starts inside installer.
struct Package {
    std::string name;
    Bytes installer;
    std::size_t headerAt = 0;
};

// Up to six installers, two stub formats by three variants, named like "pe32-0" or "pe32plus-2".
// Variant 0 has a license and an imploded saver data file with a preview copy. Variant 1 adds a
// post-install file and slot 5. Variant 2 has no license and leaves slots 3 and 4 empty.
std::vector<Package> installers() {
    std::vector<Package> out;
    for (bool pe32Plus : {false, true}) {
        for (int variant = 0; variant < 3; ++variant) {
            Manifest m;
            // Variant 0 gives install mode 2, variant 1 gives 8, variant 2 gives 4.
            m.installMode = variant == 0 ? 2 : variant == 1 ? 8 : 4;
            m.hasLicense = variant != 2;
            m.hasPostInstallFile = variant == 1;
            m.offerControlPanel = 1;
            m.saverName = "Seed Saver";
            m.slots[1] = SlotInput{"impborl.dat", 4, bytesOf("library"), {}};
            if (variant != 2) m.slots[3] = SlotInput{"installer.swf", 7, bytesOf("FWS movie"), {}};
            if (variant != 2) m.slots[4] = SlotInput{"license.rtf", 7, bytesOf("{\\rtf1 ok}"), {}};
            if (variant == 1) m.slots[5] = SlotInput{"readme.txt", 4, bytesOf("read me"), {}};
            m.slots[6] = SlotInput{"seed.scr", 2, bytesOf(std::string(500, 'e')), {}};
            // The engine is imploded so that the readers' explode path has a real stream to start
            // from.
            m.slots[6]->storage.storage = Storage::Imploded;
            m.slots[7] = SlotInput{"extra.txt", 1, bytesOf("x"), {}};
            m.slots[8] = SlotInput{
                "seed.dat",
                7,
                saverDataFile(variant == 0 ? Storage::Imploded : Storage::Stored, variant == 0),
                {}};
            m.slots[9] = SlotInput{"helper.dat", 3, bytesOf("helper"), {}};
            m.slots[10] = SlotInput{"notes.txt", 10, bytesOf("notes"), {}};
            // The smallest stub the tool accepts: the fuzzers run faster on smaller inputs.
            const Bytes stub =
                makeSyntheticPe({.pe32Plus = pe32Plus, .sizeSectionRawSize = 4, .compact = true});
            Package p;
            p.name = std::string(pe32Plus ? "pe32plus" : "pe32") + "-" + std::to_string(variant);
            std::string error;
            // A package the tool refuses is reported and left out; the others are still written.
            if (!buildInstaller(m, stub, p.installer, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                continue;
            }
            p.headerAt = stub.size();
            out.push_back(std::move(p));
        }
    }
    return out;
}

// Files are named prefix plus index, as installer0 or line5; the first failed write stops the loop
// and fails the whole call.
bool writeAll(const std::string& dir, const std::string& prefix, const std::vector<Bytes>& seeds) {
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        if (!writeFile(dir + "/" + prefix + std::to_string(i), seeds[i])) return false;
    }
    return true;
}

}  // namespace

// Exit codes: 2 for wrong usage, 1 when a seed cannot be written or no installer was built, 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <seed-dir>\n");
        return 2;
    }
    const std::string root = argv[1];
    // n counts the explode seeds across all inputs: each input adds 2 modes by 3 dictionary sizes,
    // that is six streams.
    unsigned n = 0;
    for (const auto& input : inputs()) {
        for (auto mode : {dcl::LiteralMode::Binary, dcl::LiteralMode::Ascii}) {
            for (unsigned dictionary : {1024u, 2048u, 4096u}) {
                const auto stream = dcl::implode(input, {mode, dictionary, dcl::Level::Default});
                if (!writeFile(root + "/explode/seed" + std::to_string(n++), stream)) return 1;
            }
        }
        // The selector byte is the running count after this input's six streams. For the four
        // inputs the byte and the file name are therefore 6, 12, 18 and 24.
        Bytes selected{static_cast<std::uint8_t>(n)};
        selected.insert(selected.end(), input.begin(), input.end());
        if (!writeFile(root + "/roundtrip/seed" + std::to_string(n), selected)) return 1;
    }

    std::vector<Bytes> whole, headers;
    for (const Package& p : installers()) {
        whole.push_back(p.installer);
        // Only the header's bytes are kept, cut out of the installer at headerAt.
        headers.emplace_back(
            p.installer.begin() + static_cast<std::ptrdiff_t>(p.headerAt),
            p.installer.begin() + static_cast<std::ptrdiff_t>(p.headerAt + kInstallerHeaderSize));
    }
    // Every later step starts from whole.back(), so at least one installer must have been built.
    if (whole.empty()) return 1;
    // A signed-looking one: PE32+ certificate directory naming a table after the package.
    Bytes signedLike = whole.back();
    // Offset 0x3C holds the PE header's offset; adding 24 skips the 4-byte signature and the
    // 20-byte file header. The offsets below are those of a PE32+ optional header, which
    // whole.back() is when the last build in installers() succeeded.
    const std::size_t optionalAt = loadLittleEndian32(signedLike, 0x3C) + 24;
    // Offset 108 of a PE32+ optional header is the number of data directories, here set to all 16.
    storeLittleEndian32(signedLike, optionalAt + 108, 16);
    // The certificate table starts on an 8-byte boundary, so the file is padded first: 1001 bytes
    // become 1008.
    signedLike.resize((signedLike.size() + 7) / 8 * 8, 0);
    // Data directory 4 (112 + 4 * 8 = 144) is the certificate table: its file offset is the padded
    // size, and its size is 24. Continuing the example, 1008 + 24 = 1032, exactly the final file
    // size.
    storeLittleEndian32(signedLike, optionalAt + 144, static_cast<std::int32_t>(signedLike.size()));
    storeLittleEndian32(signedLike, optionalAt + 148, 24);
    signedLike.resize(signedLike.size() + 24, 0x30);
    whole.push_back(signedLike);
    // An installer whose stub has resources, as the mingw linker lays them out.
    {
        // A build failure here is skipped silently; the corpus then simply lacks this seed.
        Manifest m;
        m.saverName = "Seed Saver";
        m.installMode = 4;
        m.slots[1] = SlotInput{"impborl.dat", 4, bytesOf("library"), {}};
        m.slots[6] = SlotInput{"seed.scr", 2, bytesOf("MZ"), {}};
        m.slots[8] = SlotInput{"seed.dat", 7, saverDataFile(Storage::Stored, false), {}};
        m.installer.version = "1.2.3.4";
        m.installer.company = "Seeds";
        Package p;
        std::string error;
        if (buildInstaller(m, makeSyntheticPe({.resources = sampleStubResources()}), p.installer,
                           error)) {
            whole.push_back(p.installer);
        }
    }
    if (!writeAll(root + "/installer_reader", "installer", whole)) return 1;

    // The resources fuzzer's first byte picks the reader (0 tree, 1 version, 2 icon file,
    // 3 icon group, 4 program).
    std::vector<Bytes> resources;
    const auto withSelector = [](std::uint8_t selector, const Bytes& bytes) {
        Bytes out{selector};
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    };
    const auto entries = sampleStubResources();
    // The tree is written at base 0x1000, the same base the resources fuzzer passes when it reads
    // selector 0.
    resources.push_back(withSelector(0, writeResourceTree(entries, 0x1000)));
    for (const ResourceEntry& entry : entries) {
        if (entry.type == kResourceVersion) resources.push_back(withSelector(1, entry.data));
        if (entry.type == kResourceGroupIcon) resources.push_back(withSelector(3, entry.data));
        if (entry.type == kResourceIcon) {
            IconImage image;
            image.width = image.height = 16;
            image.bytes = entry.data;
            // An icon file around the single image: a 6-byte header (type 1, one image) and one
            // 16-byte directory entry for a 16 by 16 image at 4 bits. The image's byte count goes
            // in at offset 14, and its data starts at 22 = 6 + 16.
            Bytes ico = {0, 0, 1, 0, 1, 0, 16, 16, 16, 0, 1, 0, 4, 0, 0, 0, 0, 0, 22, 0, 0, 0};
            storeLittleEndian32(ico, 14, static_cast<std::int32_t>(entry.data.size()));
            ico.insert(ico.end(), entry.data.begin(), entry.data.end());
            resources.push_back(withSelector(2, ico));
        }
    }
    // Selector 4 takes a whole program, here a synthetic stub carrying the same resources.
    resources.push_back(withSelector(4, makeSyntheticPe({.resources = entries})));
    if (!writeAll(root + "/resources", "resources", resources)) return 1;
    if (!writeAll(root + "/header", "header", headers)) return 1;

    if (!writeAll(
            root + "/saver_data", "saverdata",
            {saverDataFile(Storage::Stored, false), saverDataFile(Storage::Imploded, true)})) {
        return 1;
    }

    // The lines cover quoted program paths, /q in both cases and inside quotes, and /l= with a
    // large value, the maximum 64-bit value, a negative one, a repeated one and one nested in
    // another. A tab and a control byte also appear as separators.
    std::vector<Bytes> commandLines;
    for (const char* line :
         {"\"C:\\Program Files\\setup.exe\" /q", "setup.exe /Q /l=123456", "setup /l=/L=42 x",
          "\"a b\"c /l=18446744073709551615 \"/q\"", "setup\t/l=0\x01/q", "x /l=-1 /l=7"}) {
        commandLines.push_back(bytesOf(line));
    }
    if (!writeAll(root + "/command_line", "line", commandLines)) return 1;

    std::vector<Bytes> manifests;
    manifests.push_back(bytesOf(R"(installMode = 1
hasLicense = true
hasPostInstallFile = 0
carriesFlashInstaller = false
flashAXInstallerVersion = 0
offerControlPanel = true
saverName = "Sample Starfield"
[slots.1]
file = "impborl.dll"
name = "impborl.dat"
kind = 4
storage = "stored"
[slots.3]
file = "preview.bmp"
kind = 7
storage = "auto"
literalMode = "binary"
dictionary = 4096
[slots.8]
name = "starfield.dat"
kind = 7
[slots.8.saverData]
folder = "data"
settings = "settings.bin"
firstDataFileMode = 0
previewCopy = "movie.swf"
copies = ["again.swf"]
storage = "imploded"
literalMode = "ascii"
dictionary = 1024
)"));
    manifests.push_back(bytesOf("saverName = \"x\"\n[slots.7]\nfile = \"a.txt\"\nkind = 1\n"));
    // The third manifest gives slots an integer, adds an array of tables and a TOML datetime, and
    // has a non-ASCII literal string.
    manifests.push_back(
        bytesOf("saverName = 'Ünïcode'\nslots = 3\n[[x]]\ny = 1979-05-27T07:32:00Z\n"));
    if (!writeAll(root + "/manifest", "manifest", manifests)) return 1;
    return 0;
}
