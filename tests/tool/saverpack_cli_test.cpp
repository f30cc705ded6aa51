/*
 * Runs the built saverpack program through the shell and checks its exit codes and its stdout and
 * stderr for build, inspect, verify, init and help, using package sources written into temporary
 * folders next to a synthetic stub. The helpers write a manifest and its files, build them into
 * out.exe and read the bytes back, so a test can flip, cut or rewrite bytes in a copy before
 * running verify or inspect on it. The cases expect exit code 0 on success, 1 for a refused
 * package or a failed verify, 2 for a wrong command line and 3 for a file error. Two further tests
 * check that the size field in synthetic and real PE stubs is found and patched, and that damaged
 * headers are refused.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "package/installer_size.h"
#include "package/package_format.h"
#include "tests/tool/synthetic_pe.h"
#include "tests/tool/temp_folder.h"
#include "tool/file_bytes.h"
#include "tool/pe_patch.h"

namespace {

// Two files that both exist and hold the same bytes.
void expectSameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    // The ASSERTs return only from this void helper, so after a failed read the calling test goes
    // on and runs its later checks.
    std::vector<std::uint8_t> first, second;
    std::string error;
    ASSERT_TRUE(readFileBytes(a, first, error)) << error;
    ASSERT_TRUE(readFileBytes(b, second, error)) << error;
    EXPECT_EQ(first, second);
}

// exitCode stays -1 unless the child process exited normally.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The argument string is pasted into the shell command as it is, and stdout and stderr are
// redirected into stdout.txt and stderr.txt in the folder, then read back whole. The folder
// decides only where those two files go, not the child's working directory, and each call
// overwrites the files left by the one before.
CliRun saverpack(const TempFolder& folder, const std::string& arguments) {
    const auto out = folder.path() / "stdout.txt";
    const auto err = folder.path() / "stderr.txt";
    const std::string command =
        std::string(SAVERPACK_PATH) + " " + arguments + " >" + out.string() + " 2>" + err.string();
    const int status = std::system(command.c_str());
    CliRun run;
    // A child that ended without exiting normally, for example one killed by a signal, gives -1,
    // which no case expects.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream o, e;
    o << std::ifstream(out).rdbuf();
    e << std::ifstream(err).rdbuf();
    run.out = o.str();
    run.err = e.str();
    return run;
}

// Builds the folder's manifest with its stub into out.exe and reads the installer back.
void buildOut(const TempFolder& folder, std::vector<std::uint8_t>& installer) {
    // A failed ASSERT here only returns from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    const std::string dir = folder.path().string();
    ASSERT_EQ(saverpack(folder, "build " + dir + "/manifest.toml -o " + dir + "/out.exe --stub " +
                                    dir + "/stub.exe")
                  .exitCode,
              0);
    std::string error;
    ASSERT_TRUE(readFileBytes(folder.path() / "out.exe", installer, error)) << error;
}

// A manifest and its files in a folder, with a synthetic stub beside them.
void writePackageSources(const TempFolder& folder, const std::string& engineKind = "2") {
    // The stub is PE32+, so the package header starts at that stub's size. The default engineKind
    // "2" is the kind the engine slot needs, and RefusalsAndExitCodes passes "7" to get the build
    // refused. Slot 8 takes its data from the data folder (one.txt and sub/two.txt, counted by
    // inspect as dataFileCount 2). Slots 7, 9 and 10 all reuse extra.txt, and slot 10's entry ends
    // last in the file.
    const auto stub = makeSyntheticPe({.pe32Plus = true});
    std::string error;
    ASSERT_TRUE(writeFileBytes(folder.path() / "stub.exe", stub, error));
    folder.write("impborl.dll", "library bytes");
    folder.write("preview.bmp", std::string(3000, 'B'));
    folder.write("engine.scr", "MZ engine bytes");
    folder.write("extra.txt", "extra");
    folder.write("data/one.txt", "one one one one one one one one");
    folder.write("data/sub/two.txt", "two");
    folder.write("manifest.toml", R"(installMode = 1
saverName = "Cli Saver"
offerControlPanel = true
[slots.1]
file = "impborl.dll"
name = "impborl.dat"
kind = 4
[slots.3]
file = "preview.bmp"
kind = 7
[slots.6]
file = "engine.scr"
kind = )" + engineKind + R"(
[slots.7]
file = "extra.txt"
kind = 1
[slots.8]
name = "cli.dat"
kind = 7
[slots.8.saverData]
folder = "data"
[slots.9]
file = "extra.txt"
name = "extra9.txt"
kind = 1
[slots.10]
file = "extra.txt"
name = "extra10.txt"
kind = 1
)");
}

// A full round trip: the build exits 0 with empty stderr and leaves no out.exe.partial behind.
// inspect reports an INSTALLER_SIZE_IN_BYTES equal to the stub's length and lists the data files.
// verify prints exactly a checksum line, a signature line and "ok".
TEST(SaverpackCli, BuildInspectVerifyRoundTrip) {
    TempFolder folder;
    writePackageSources(folder);
    const std::string dir = folder.path().string();
    CliRun build = saverpack(folder, "build " + dir + "/manifest.toml -o " + dir +
                                         "/out.exe --stub " + dir + "/stub.exe");
    ASSERT_EQ(build.exitCode, 0) << build.err;
    EXPECT_EQ(build.err, "");  // small packages build silently
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.exe.partial"));

    CliRun inspect = saverpack(folder, "inspect " + dir + "/out.exe");
    ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
    EXPECT_NE(inspect.out.find("  saverName: \"Cli Saver\"\n"), std::string::npos) << inspect.out;
    EXPECT_NE(inspect.out.find("INSTALLER_SIZE_IN_BYTES: " +
                               std::to_string(makeSyntheticPe({.pe32Plus = true}).size()) +
                               " (PE32+ stub)"),
              std::string::npos)
        << inspect.out;
    // sub/two.txt was written with "/" but is listed with a backslash separator.
    EXPECT_NE(inspect.out.find("sub\\two.txt"), std::string::npos);

    CliRun json = saverpack(folder, "inspect --json " + dir + "/out.exe");
    ASSERT_EQ(json.exitCode, 0);
    EXPECT_NE(json.out.find("\"offerControlPanel\": 1"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"dataFileCount\": 2"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("{\"slot\": 1, \"name\": \"impborl.dat\", \"kind\": 4"),
              std::string::npos);

    CliRun verify = saverpack(folder, "verify " + dir + "/out.exe");
    EXPECT_EQ(verify.exitCode, 0) << verify.out;
    // regex_match must cover the whole output, so any extra or missing line fails this check.
    EXPECT_TRUE(std::regex_match(verify.out,
                                 std::regex("checksum: CRC-32C 0x[0-9A-F]{8} over [0-9]+ bytes, "
                                            "matches\nsignature: none\nok\n")))
        << verify.out;
}

TEST(SaverpackCli, VerifyAndInspectReportThePackageChecksum) {
    TempFolder folder;
    writePackageSources(folder);
    const std::string dir = folder.path().string();
    std::vector<std::uint8_t> good;
    ASSERT_NO_FATAL_FAILURE(buildOut(folder, good));
    std::string error;
    // The package header starts right after the stub, so the stub's length is the header offset.
    const std::size_t headerAt = makeSyntheticPe({.pe32Plus = true}).size();
    auto flipped = good;
    flipped[headerAt + kInstallerHeaderSize + 5] ^= 0x01;  // inside slot 1's stored bytes
    auto cut = good;
    cut.resize(good.size() - 1);
    auto withoutRecord = good;  // as an older tool wrote it
    // Zeroing the whole checksum record is read as having no record: verify reports "checksum:
    // none" and still exits 0.
    std::fill_n(withoutRecord.begin() + headerAt + kPackageChecksumAt, kPackageChecksumSize, 0);
    const struct {
        const char* what;
        const std::vector<std::uint8_t>& file;
        int exitCode;
        const char* line;
    } cases[] = {
        {"a flipped byte", flipped, 1, "does not match (the package gives 0x"},
        {"one byte cut off", cut, 1, "does not match (the file is shorter)"},
        {"no record", withoutRecord, 0, "checksum: none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFileBytes(folder.path() / "case.exe", c.file, error));
        const CliRun verify = saverpack(folder, "verify " + dir + "/case.exe");
        EXPECT_EQ(verify.exitCode, c.exitCode) << verify.out;
        EXPECT_NE(verify.out.find(c.line), std::string::npos) << verify.out;
        // Each failing case also shows the value the stub reports, -550.
        if (c.exitCode != 0) {
            EXPECT_NE(verify.out.find("(the stub reports -550)"), std::string::npos) << verify.out;
        }
        // inspect exits 0 even for a damaged file and prints the same checksum line as verify.
        const CliRun inspect = saverpack(folder, "inspect " + dir + "/case.exe");
        EXPECT_EQ(inspect.exitCode, 0);
        EXPECT_NE(inspect.out.find(c.line), std::string::npos) << inspect.out;
    }
    // The JSON is read from the untouched out.exe, whose record matches.
    const CliRun json = saverpack(folder, "inspect --json " + dir + "/out.exe");
    EXPECT_TRUE(std::regex_search(json.out,
                                  std::regex("\"checksum\": \\{\"present\": true, \"crc\": [0-9]+, "
                                             "\"coveredLength\": [0-9]+, \"matches\": true")))
        << json.out;
    EXPECT_NE(json.out.find("\"signature\": {\"present\": false}"), std::string::npos);
}

// Builds the same sources twice into two files and expects identical bytes. The data file's write
// time is moved to now between the builds, so a build that embedded source times would fail this
// test.
TEST(SaverpackCli, SameInputsGiveTheSameFile) {
    TempFolder folder;
    writePackageSources(folder);
    const std::string dir = folder.path().string();
    for (const char* name : {"first.exe", "second.exe"}) {
        ASSERT_EQ(saverpack(folder, "build " + dir + "/manifest.toml -o " + dir + "/" + name +
                                        " --stub " + dir + "/stub.exe")
                      .exitCode,
                  0);
        // Touch the sources between the builds: times must not matter.
        std::filesystem::last_write_time(folder.path() / "data/one.txt",
                                         std::filesystem::file_time_type::clock::now());
    }
    expectSameBytes(folder.path() / "first.exe", folder.path() / "second.exe");
}

// With the engine slot given kind 7, the build is refused with exit code 1, names the kind the
// slot needs, and creates no out.exe.
TEST(SaverpackCli, RefusalsAndExitCodes) {
    TempFolder folder;
    writePackageSources(folder, "7");
    const std::string dir = folder.path().string();
    const std::string build = "build " + dir + "/manifest.toml -o " + dir + "/out.exe --stub ";

    CliRun refused = saverpack(folder, build + dir + "/stub.exe");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("[slots.6] \"engine.scr\": kind 7 does not suit the screen saver "
                               "engine; it needs kind 2"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.exe"));

    // A second, valid folder is used for the file errors: a missing stub, an engine file that
    // starts with MZ but is no Windows program, a missing manifest and a manifest that is a loop
    // of symbolic links each give exit code 3.
    TempFolder valid;
    writePackageSources(valid);
    const std::string validDir = valid.path().string();
    const std::string validBuild =
        "build " + validDir + "/manifest.toml -o " + validDir + "/out.exe --stub ";
    EXPECT_EQ(saverpack(valid, validBuild + validDir + "/no-such-stub.exe").exitCode, 3);
    const CliRun notStub = saverpack(valid, validBuild + validDir + "/engine.scr");
    EXPECT_EQ(notStub.exitCode, 3);
    EXPECT_NE(notStub.err.find("stub: not a Windows program"), std::string::npos) << notStub.err;
    EXPECT_EQ(saverpack(valid, "build " + validDir + "/missing.toml -o x.exe").exitCode, 3);
    // A manifest that is a loop of links: a file error, not an abort.
    std::filesystem::create_symlink("loop-b.toml", valid.path() / "loop-a.toml");
    std::filesystem::create_symlink("loop-a.toml", valid.path() / "loop-b.toml");
    EXPECT_EQ(saverpack(valid, "build " + validDir + "/loop-a.toml -o x.exe").exitCode, 3);

    // Whether a manifest's problem is a file error depends on where it comes from, not on its
    // words.
    const struct {
        const char* manifest;
        int exitCode;
    } manifestCases[] = {
        {"saverName = \"x\"\ncannot = 1\n", 1},
        {"saverName = \"x\"\n[slots.7]\nfile = \"cannot.txt\"\nkind = 1\n", 3},
        {"saverName = \"x\"\n[slots.8]\nname = \"d.dat\"\nkind = 7\n"
         "[slots.8.saverData]\nfolder = \"no-such-folder\"\n",
         3},
    };
    for (const auto& c : manifestCases) {
        SCOPED_TRACE(c.manifest);
        valid.write("case.toml", c.manifest);
        const CliRun run = saverpack(valid, "build " + validDir + "/case.toml -o " + validDir +
                                                "/case.exe --stub " + validDir + "/stub.exe");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    }
    // An empty command line, an unknown command and a build without -o are usage errors (2); a
    // bare stub passed to inspect holds no package, which is a file error (3).
    EXPECT_EQ(saverpack(folder, "").exitCode, 2);
    EXPECT_EQ(saverpack(folder, "frobnicate").exitCode, 2);
    EXPECT_EQ(saverpack(folder, "build " + dir + "/manifest.toml").exitCode, 2);  // no -o
    EXPECT_EQ(saverpack(folder, "inspect " + dir + "/stub.exe").exitCode, 3);     // no package
    // Each command's --help exits 0 and prints its own usage line and the exit codes on stdout.
    for (const char* command : {"init", "build", "inspect", "verify"}) {
        const CliRun help = saverpack(folder, std::string(command) + " --help");
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find(std::string("usage: saverpack ") + command), std::string::npos);
        EXPECT_NE(help.out.find("exit codes"), std::string::npos);
    }
    EXPECT_EQ(saverpack(folder, "--help").exitCode, 0);
}

TEST(SaverpackCli, InitThenBuildAndInitRefusesAgain) {
    TempFolder folder;  // what an author has: an engine, a preview, a licence, data files
    folder.write("Coral.scr", "MZ engine bytes");
    folder.write("preview.bmp", std::string(3000, 'B'));
    folder.write("licence.rtf", "{\\rtf1 the licence}");
    folder.write("data/fish.txt", "fish fish fish");
    TempFolder stubs;  // the stub with the project's impborl.dll beside it
    std::string error;
    ASSERT_TRUE(writeFileBytes(stubs.path() / "installer_stub.exe", makeSyntheticPe(), error));
    stubs.write("impborl.dll", "library bytes");
    const std::string dir = folder.path().string();

    const CliRun init = saverpack(stubs, "init " + dir);
    ASSERT_EQ(init.exitCode, 0) << init.err;
    const std::string build = "build " + dir + "/saver.toml -o " + dir + "/setup.exe --stub ";
    const CliRun built = saverpack(stubs, build + stubs.path().string() + "/installer_stub.exe");
    ASSERT_EQ(built.exitCode, 0) << built.err;
    const CliRun verify = saverpack(stubs, "verify " + dir + "/setup.exe");
    EXPECT_EQ(verify.exitCode, 0) << verify.out;
    const CliRun json = saverpack(stubs, "inspect --json " + dir + "/setup.exe");
    EXPECT_NE(json.out.find("{\"slot\": 1, \"name\": \"impborl.dat\", \"kind\": 4"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"name\": \"Coral.scr\", \"kind\": 2"), std::string::npos);
    EXPECT_NE(json.out.find("\"name\": \"placeholder9.dat\", \"kind\": 7, \"role\": \"an extra "
                            "file\", \"placeholder\": true"),
              std::string::npos)
        << json.out;

    // A second init on the same folder is refused with exit code 1 and leaves saver.toml byte for
    // byte as it was.
    std::vector<std::uint8_t> before, after;
    ASSERT_TRUE(readFileBytes(folder.path() / "saver.toml", before, error));
    const CliRun again = saverpack(stubs, "init " + dir);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("saver.toml\" already exists"), std::string::npos) << again.err;
    ASSERT_TRUE(readFileBytes(folder.path() / "saver.toml", after, error));
    EXPECT_EQ(before, after);

    // Without a library beside the stub the build names what to do: a file error.
    TempFolder bare;
    ASSERT_TRUE(writeFileBytes(bare.path() / "installer_stub.exe", makeSyntheticPe(), error));
    const CliRun noLibrary = saverpack(bare, build + bare.path().string() + "/installer_stub.exe");
    EXPECT_EQ(noLibrary.exitCode, 3);
    EXPECT_NE(noLibrary.err.find("no impborl.dll beside the stub"), std::string::npos)
        << noLibrary.err;
    // init without a folder is a usage error (2); init on a folder that does not exist is a file
    // error (3).
    EXPECT_EQ(saverpack(stubs, "init").exitCode, 2);
    EXPECT_EQ(saverpack(stubs, "init " + dir + "/no-such-folder").exitCode, 3);
}

// Two bytes are cut off the end, so slot 10, whose entry ends last, reports an endOffset past the
// file, and verify exits 1 after listing it.
TEST(SaverpackCli, VerifyListsProblemsAndFails) {
    TempFolder folder;
    writePackageSources(folder);
    const std::string dir = folder.path().string();
    std::vector<std::uint8_t> bytes;
    ASSERT_NO_FATAL_FAILURE(buildOut(folder, bytes));
    std::string error;
    bytes.resize(bytes.size() - 2);  // the last entry now ends past the file
    ASSERT_TRUE(writeFileBytes(folder.path() / "cut.exe", bytes, error));
    const CliRun verify = saverpack(folder, "verify " + dir + "/cut.exe");
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_NE(verify.out.find("slot 10 \"extra10.txt\": endOffset"), std::string::npos)
        << verify.out;

    // A name with a NUL, an ESC and an ANSI letter: the line is printed whole, as UTF-8.
    bytes.resize(bytes.size() + 2);
    // Slot 9's record sits at the stub size plus slotOffset(9); the test writes the name length
    // into its first byte and the name bytes right after it.
    const std::size_t slot9 = makeSyntheticPe({.pe32Plus = true}).size() + slotOffset(9);
    const std::string name("x\0\x1b\xE9", 4);
    bytes[slot9] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), bytes.begin() + slot9 + 1);
    ASSERT_TRUE(writeFileBytes(folder.path() / "named.exe", bytes, error));
    const CliRun named = saverpack(folder, "verify " + dir + "/named.exe");
    EXPECT_EQ(named.exitCode, 1);
    // NUL and ESC are escaped as \x00 and \x1B, and the high byte 0xE9 comes out as its two-byte
    // UTF-8 form C3 A9.
    EXPECT_NE(named.out.find("slot 9 \"x\\x00\\x1B\xC3\xA9\": the name contains"),
              std::string::npos)
        << named.out;
}

// The command line's forms: each command's help by name, option values joined with "=", and
// wrong command lines refused with exit code 2, the command's usage on stderr and nothing written.
TEST(SaverpackCli, CommandLineForms) {
    // Builds plain.exe once, as a known-good installer for the inspect and verify cases and for
    // comparison with the joined-option build below.
    TempFolder folder;
    writePackageSources(folder);
    const std::string dir = folder.path().string();
    const std::string sources = dir + "/manifest.toml ";
    const std::string stub = dir + "/stub.exe";
    ASSERT_EQ(
        saverpack(folder, "build " + sources + "-o " + dir + "/plain.exe --stub " + stub).exitCode,
        0);
    const std::string installer = dir + "/plain.exe";
    const struct {
        std::string arguments;
        int exitCode;
        const char* usage;  // the usage line expected on stdout (0) or stderr (2)
    } cases[] = {
        {"help", 0, "usage: saverpack COMMAND"},
        {"help build", 0, "usage: saverpack build MANIFEST -o OUTPUT"},
        {"help inspect", 0, "usage: saverpack inspect INSTALLER [--json]"},
        {"help verify", 0, "usage: saverpack verify INSTALLER"},
        {"--help verify", 0, "usage: saverpack verify INSTALLER"},
        {"help frobnicate", 2, "usage: saverpack COMMAND"},
        {"help build inspect", 2, "usage: saverpack COMMAND"},
        {"frobnicate " + installer, 2, "usage: saverpack COMMAND"},
        {"build " + sources + "-o " + dir + "/out.exe --stub " + stub + " --progress --quiet", 2,
         "usage: saverpack build"},
        {"build " + sources + "-o " + dir + "/out.exe --stub", 2, "usage: saverpack build"},
        {"build " + sources + sources + "-o " + dir + "/out.exe --stub " + stub, 2,
         "usage: saverpack build"},
        {"build --stub " + stub + " " + sources + "-o", 2, "usage: saverpack build"},
        {"inspect " + installer + " " + installer, 2, "usage: saverpack inspect"},
        {"inspect --bogus " + installer, 2, "usage: saverpack inspect"},
        {"verify --quiet --progress " + installer, 2, "usage: saverpack verify"},
        {"verify -o " + installer, 2, "usage: saverpack verify"},
        {"inspect " + installer + " verify " + installer, 2, "usage: saverpack inspect"},
    };
    // On exit code 2, stdout must stay empty and stderr must begin with "saverpack: ", followed by
    // the usage line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun run = saverpack(folder, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const std::string& shown = c.exitCode == 0 ? run.out : run.err;
        EXPECT_NE(shown.find(c.usage), std::string::npos) << shown;
        if (c.exitCode != 0) {
            EXPECT_EQ(run.out, "");
            EXPECT_TRUE(run.err.starts_with("saverpack: ")) << run.err;
        }
    }
    // None of the refused build lines may have written out.exe.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.exe"));

    // "--output=FILE" and "--stub=FILE", options before the manifest: the same installer.
    const CliRun joined = saverpack(
        folder, "build --stub=" + stub + " --output=" + dir + "/joined.exe --quiet " + sources);
    ASSERT_EQ(joined.exitCode, 0) << joined.err;
    expectSameBytes(folder.path() / "plain.exe", folder.path() / "joined.exe");
}

// inspect --json is JSON: names with quotes, backslashes, control bytes and ANSI letters come back
// as the UTF-8 text of the package's Windows-1252 bytes. One slot a line and "packageEnd" alone on
// its line, for line tools (the signing test reads it with sed).
TEST(SaverpackCli, InspectJsonReadsBack) {
    TempFolder folder;
    writePackageSources(folder);
    const std::string dir = folder.path().string();
    std::vector<std::uint8_t> bytes;
    ASSERT_NO_FATAL_FAILURE(buildOut(folder, bytes));
    std::string error;
    const std::size_t stubSize = makeSyntheticPe({.pe32Plus = true}).size();
    const std::size_t slot9 = stubSize + slotOffset(9);
    // A 12-byte name with a quote, a backslash, control bytes, DEL and three high bytes, written
    // into slot 9's record the same way as in VerifyListsProblemsAndFails.
    const std::string name("q\"b\\\x01\b\f\x1f\x7f\x80\xE9\x81", 12);
    bytes[slot9] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), bytes.begin() + slot9 + 1);
    ASSERT_TRUE(writeFileBytes(folder.path() / "named.exe", bytes, error));

    const CliRun run = saverpack(folder, "inspect --json " + dir + "/named.exe");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Passing false for allow_exceptions makes a parse failure return a discarded value instead of
    // throwing, so the next assertion can print the raw output.
    const auto json = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << run.out;
    EXPECT_EQ(json["installerSizeInBytes"], stubSize);
    EXPECT_EQ(json["fileSize"], bytes.size());
    EXPECT_EQ(json["stubFormat"], "PE32+");
    EXPECT_EQ(json["header"]["saverName"], "Cli Saver");
    EXPECT_EQ(json["header"]["offerControlPanel"], 1);
    // The name was rewritten after the build, so the stored checksum no longer matches and the
    // problems list is not empty.
    EXPECT_EQ(json["checksum"]["state"], "mismatch");
    EXPECT_EQ(json["checksum"]["matches"], false);
    EXPECT_EQ(json["signature"], nlohmann::json({{"present", false}}));
    // The manifest fills slots 1, 3, 6, 7, 8, 9 and 10, so seven entries are listed and slot 9 is
    // the sixth, at index 5.
    ASSERT_EQ(json["slots"].size(), 7u);
    const auto& entry = json["slots"][5];
    EXPECT_EQ(entry["slot"], 9);
    // 0x80 is the euro sign in Windows-1252; 0x81 is unassigned and shows as U+FFFD.
    EXPECT_EQ(entry["name"], "q\"b\\\x01\b\f\x1f\x7f\xE2\x82\xAC\xC3\xA9\xEF\xBF\xBD");
    EXPECT_EQ(entry["kind"], 1);
    EXPECT_EQ(entry["role"], "an extra file");
    EXPECT_EQ(json["saverData"]["dataFileCount"], 2);
    EXPECT_EQ(json["saverData"]["files"][1]["name"], "sub\\two.txt");
    ASSERT_TRUE(json["problems"].is_array());
    EXPECT_FALSE(json["problems"].empty());

    // packageEnd must sit alone on its own line, with a two-space indent, and equal the file's
    // size.
    EXPECT_TRUE(std::regex_search(
        run.out, std::regex("\n  \"packageEnd\": " + std::to_string(bytes.size()) + ",\n")))
        << run.out;
    // Slot 9's whole object must sit on one line at a four-space indent, ending with "compressed":
    // false.
    EXPECT_TRUE(std::regex_search(
        run.out, std::regex("\n    \\{\"slot\": 9, \"name\": \"[^\n]*\"compressed\": false\\},\n")))
        << run.out;
}

#ifdef SIZE_PROBE_PE32
// Real program files from the cross linkers: the constant is alone in its section, starts
// unpatched, and is patched to the file's size.
TEST(PePatch, RealPe32AndPe32PlusPrograms) {
    // Runs only when the build defines SIZE_PROBE_PE32; the paths point to one PE32 and one PE32+
    // program.
    for (const auto& [path, pe32Plus] :
         {std::pair{SIZE_PROBE_PE32, false}, std::pair{SIZE_PROBE_PE32PLUS, true}}) {
        SCOPED_TRACE(path);
        std::vector<std::uint8_t> program;
        std::string error;
        ASSERT_TRUE(readFileBytes(path, program, error)) << error;
        InstallerSizeField field;
        ASSERT_TRUE(findInstallerSizeField(program, field, error)) << error;
        EXPECT_EQ(field.pe32Plus, pe32Plus);
        // Before patching, the field holds kInstallerSizeUnpatched; after patching, it holds the
        // file's own size as a signed 32-bit little-endian value.
        EXPECT_EQ(loadLittleEndian32(program, field.fileOffset), kInstallerSizeUnpatched);
        ASSERT_TRUE(patchInstallerSize(program, error)) << error;
        EXPECT_EQ(loadLittleEndian32(program, field.fileOffset),
                  static_cast<std::int32_t>(program.size()));
    }
}
#endif

// Both synthetic stub formats place the size field at file offset 0x600. After the field is
// patched, findInstallerSizeField still finds it there, holding the program's size.
TEST(PePatch, SyntheticHeadersAndDamagedOnes) {
    std::string error;
    InstallerSizeField field;
    for (bool pe32Plus : {false, true}) {
        auto program = makeSyntheticPe({.pe32Plus = pe32Plus});
        ASSERT_TRUE(patchInstallerSize(program, error)) << error;
        ASSERT_TRUE(findInstallerSizeField(program, field, error));
        EXPECT_EQ(field.pe32Plus, pe32Plus);
        EXPECT_EQ(field.fileOffset, 0x600u);
        EXPECT_EQ(loadLittleEndian32(program, field.fileOffset),
                  static_cast<std::int32_t>(program.size()));
    }
    struct Case {
        std::vector<std::uint8_t> program;
        const char* message;
    };
    auto badLfanew = makeSyntheticPe();
    // e_lfanew at 0x3C points far past the end of the file.
    storeLittleEndian32(badLfanew, 0x3C, 0x7FFFFFF0);
    auto cutTable = makeSyntheticPe();
    // Cut exactly where the second section header would start, so the table promised by the COFF
    // header is incomplete.
    cutTable.resize(0x80 + 4 + 20 + 224 + 40);
    // The synthetic stub's second section header (.instsz) and its raw data pointer.
    const std::size_t sizeSection = 0x80 + 4 + 20 + 224 + 40;
    // Takes a fresh synthetic stub, stores one 32-bit little-endian value at the given offset and,
    // when cutTo is not 0, truncates the file to that length.
    auto changed = [](std::size_t at, std::uint32_t value, std::size_t cutTo = 0) {
        auto program = makeSyntheticPe();
        storeLittleEndian32(program, at, static_cast<std::int32_t>(value));
        if (cutTo != 0) program.resize(cutTo);
        return program;
    };
    const std::size_t size = makeSyntheticPe().size();
    // The synthetic PE header is at 0x80. Following the PE format, +6 is the section count, +20
    // the optional header size, +24 the optional header magic, and +20 inside a section header is
    // its raw data pointer. A raw data pointer at the file size, two bytes before it, or near 2^32
    // leaves no room for four bytes.
    const Case cases[] = {
        {{'M', 'Z'}, "no MZ header"},
        {changed(0x3C, 0xFFFFFFFF), "no PE signature"},
        {changed(0x3C, static_cast<std::uint32_t>(size - 4)), "no PE signature"},
        {changed(0x3C, 0x80, 0x80 + 10), "no PE signature"},  // cut inside the COFF header
        {changed(0x80 + 24, 0), "neither PE32 nor PE32+"},
        {changed(0x80 + 20, 0xFFFF), "section table runs past the end"},
        {changed(0x80 + 6, 0xFFFF), "section table runs past the end"},
        {changed(sizeSection + 20, static_cast<std::uint32_t>(size)), "holds no 4-byte value"},
        {changed(sizeSection + 20, static_cast<std::uint32_t>(size - 2)), "holds no 4-byte value"},
        {changed(sizeSection + 20, 0xFFFFFFFE), "holds no 4-byte value"},
        {badLfanew, "no PE signature"},
        {cutTable, "section table runs past the end"},
        {makeSyntheticPe({.sizeSectionName = ""}), "has no .instsz section"},
        {makeSyntheticPe({.sizeSectionCount = 2}), "more than one .instsz section"},
        {makeSyntheticPe({.sizeSectionRawSize = 0}), "holds no 4-byte value"},
    };
    // Every damaged stub must be refused, with the expected message in the error text.
    for (const Case& c : cases) {
        EXPECT_FALSE(findInstallerSizeField(c.program, field, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace

namespace {

// The sources of writePackageSources with an [installer] table and a stub with resources.
CliRun buildWithInstallerTable(const TempFolder& folder, const std::string& table) {
    // Writes the usual sources, then replaces the stub with one that has resources and appends the
    // [installer] table after the last slot table. It returns the build's run, so a caller can
    // check either a success or a refusal.
    writePackageSources(folder);
    std::string error;
    EXPECT_TRUE(writeFileBytes(folder.path() / "stub.exe",
                               makeSyntheticPe({.resources = sampleStubResources()}), error));
    std::stringstream manifest;
    manifest << std::ifstream(folder.path() / "manifest.toml").rdbuf();
    folder.write("manifest.toml", manifest.str() + "[installer]\n" + table + "\n");
    const std::string dir = folder.path().string();
    return saverpack(folder, "build " + dir + "/manifest.toml -o " + dir + "/out.exe --stub " +
                                 dir + "/stub.exe");
}

TEST(SaverpackCli, InspectShowsTheInstallersIconAndVersion) {
    TempFolder folder;
    // One 16x16 4-bit bitmap image of 40 + 64 + 128 + 64 bytes.
    std::string ico("\0\0\1\0\1\0\x10\x10\x10\0\1\0\4\0\x28\1\0\0\x16\0\0\0", 22);
    // 296 zero bytes, except the first byte, 40, which is the size that the leading 40-byte header
    // gives for itself.
    std::string image(296, '\0');
    image[0] = 40;
    folder.write("saver.ico", ico + image);
    CliRun build = buildWithInstallerTable(
        folder, "icon = \"saver.ico\"\nversion = \"4.3.2.1\"\ncompany = \"Tabby Ltd\"");
    ASSERT_EQ(build.exitCode, 0) << build.err;
    const std::string dir = folder.path().string();

    CliRun inspect = saverpack(folder, "inspect " + dir + "/out.exe");
    ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
    // FileDescription comes from saverName with " Setup" added, ProductName is saverName itself,
    // and both version strings repeat the manifest's version; the icon line gives its size and bit
    // depth and its 296-byte image.
    EXPECT_NE(inspect.out.find("  manifest: 176 bytes, execution level highestAvailable\n"
                               "  version: 4.3.2.1\n"
                               "  CompanyName: \"Tabby Ltd\"\n"
                               "  FileDescription: \"Cli Saver Setup\"\n"
                               "  FileVersion: \"4.3.2.1\"\n"
                               "  ProductName: \"Cli Saver\"\n"
                               "  ProductVersion: \"4.3.2.1\"\n"
                               "  icon: 16x16 4-bit (296 bytes)\n"),
              std::string::npos)
        << inspect.out;

    CliRun json = saverpack(folder, "inspect --json " + dir + "/out.exe");
    ASSERT_EQ(json.exitCode, 0);
    const auto parsed = nlohmann::json::parse(json.out);
    const auto& resources = parsed.at("resources");
    EXPECT_EQ(resources.at("present"), true);
    EXPECT_EQ(resources.at("executionLevel"), "highestAvailable");
    EXPECT_EQ(resources.at("version"), "4.3.2.1");
    EXPECT_EQ(resources.at("strings").at("CompanyName"), "Tabby Ltd");
    EXPECT_EQ(resources.at("icons").size(), 1u);
    EXPECT_EQ(resources.at("icons")[0].at("size"), 296);

    CliRun verify = saverpack(folder, "verify " + dir + "/out.exe");
    EXPECT_EQ(verify.exitCode, 0) << verify.out;
}

// Each case uses a fresh folder. A bad version or a file that is not an icon is refused with exit
// code 1 and the exact line; a missing icon file is a file error, exit code 3. No case leaves an
// out.exe behind.
TEST(SaverpackCli, InstallerTableRefusalsAndTheirExitCodes) {
    struct Case {
        const char* table;
        int exitCode;
        const char* line;
    };
    const Case cases[] = {
        {"version = \"1.2.3.4.5\"", 1,
         "  [installer] version \"1.2.3.4.5\": must be four numbers from 0 to 65535 separated by "
         "dots, like \"1.2.0.0\"\n"},
        {"icon = \"bad.ico\"", 1,
         "  [installer] icon \"bad.ico\": is not an icon file (it does not begin with an icon "
         "directory)\n"},
        {"icon = \"missing.ico\"", 3, "  [installer] icon: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        TempFolder folder;
        folder.write("bad.ico", "BM not an icon");
        CliRun build = buildWithInstallerTable(folder, c.table);
        EXPECT_EQ(build.exitCode, c.exitCode) << build.err;
        EXPECT_NE(build.err.find(c.line), std::string::npos) << build.err;
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.exe"));
    }
}

}  // namespace
