// saverpack: makes a distributable screen saver installer from the stub and a manifest, and
// inspects or verifies finished installers. The work is done by package_builder; this file only
// reads the command line, files and the clock.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#ifdef _WIN32
#include <windows.h>
#endif

#include "tool/file_bytes.h"
#include "tool/implode_library.h"
#include "tool/inspect_output.h"
#include "tool/installer_reader.h"
#include "tool/manifest_file.h"
#include "tool/manifest_starter.h"
#include "tool/package_builder.h"

namespace {

enum ExitCode : int {
    kExitOk = 0,
    kExitRefused = 1,   // build: the manifest describes a package the stub would fail on;
                        // verify: the installer has problems
    kExitUsage = 2,     // the command line is wrong
    kExitFileError = 3  // a file could not be read or written, or is no stub or installer
};

const char* const kMainHelp =
    "usage: saverpack COMMAND [OPTIONS]\n"
    "\n"
    "Makes a screen saver installer from the installer stub and a manifest, and checks\n"
    "finished installers.\n"
    "\n"
    "commands:\n"
    "  init FOLDER                write a starter manifest (saver.toml) for a folder's files\n"
    "  build MANIFEST -o OUTPUT   write an installer from a manifest (TOML)\n"
    "  inspect INSTALLER          show the header, the slots and the saver data file\n"
    "  verify INSTALLER           check an installer the way the stub reads it\n"
    "  help [COMMAND]             show help\n"
    "\n"
    "exit codes: 0 success; 1 package refused or problems found; 2 wrong command line;\n"
    "3 a file could not be read or written, or is not a stub or installer.\n"
    "Run 'saverpack COMMAND --help' for a command's options.\n";

const char* const kBuildHelp =
    "usage: saverpack build MANIFEST -o OUTPUT [--stub STUB] [--progress | --quiet]\n"
    "\n"
    "Writes OUTPUT: a copy of the stub with INSTALLER_SIZE_IN_BYTES set, the package header\n"
    "and the files the manifest names (paths relative to the manifest's folder). The same\n"
    "inputs always give the same bytes. A package the stub would fail on is refused with one\n"
    "line per problem, naming the manifest entry. Without a [slots.1] the implode library\n"
    "is the impborl.dll beside the stub (or in the build tree's codec folder); empty slots\n"
    "7, 9 and 10 get empty placeholders that stay in the work folder.\n"
    "\n"
    "  -o, --output OUTPUT  the installer to write (replaced only on success)\n"
    "  --stub STUB          the stub to pack; default: installer_stub.exe beside this program,\n"
    "                       else the i686 release stub of the source tree (build/win32/app)\n"
    "  --progress           report every step on stderr (default: only once a build is slow)\n"
    "  --quiet              no progress output\n"
    "\n"
    "exit codes: 0 written; 1 refused; 2 wrong command line; 3 file error.\n";

const char* const kInitHelp =
    "usage: saverpack init FOLDER\n"
    "\n"
    "Writes FOLDER/saver.toml, a commented manifest for the files found there: the engine\n"
    "(.scr), a licence (licence*.rtf or .txt), a preview (.bmp, .jpg or .swf, which sets\n"
    "installMode), a post-install file (readme.*), a data folder and settings.bin. Never\n"
    "replaces an existing saver.toml.\n"
    "\n"
    "exit codes: 0 written; 1 saver.toml already there; 2 wrong command line; 3 file error.\n";

const char* const kInspectHelp =
    "usage: saverpack inspect INSTALLER [--json]\n"
    "\n"
    "Prints INSTALLER_SIZE_IN_BYTES, the package checksum and the signature, the header fields,\n"
    "each slot (name, kind, role, offsets, stored and expanded size, stored or imploded) and the\n"
    "saver data file's table, followed by any problems verify would report.\n"
    "\n"
    "  --json   print one JSON object instead\n"
    "\n"
    "exit codes: 0 shown (even with problems); 2 wrong command line; 3 unreadable or no package.\n";

const char* const kVerifyHelp =
    "usage: saverpack verify INSTALLER [--progress | --quiet]\n"
    "\n"
    "Checks INSTALLER as the stub would read it: offsets inside the file, imploded entries that\n"
    "explode to their expanded size, safe names, the kind each slot's role needs, the slots a\n"
    "run extracts being filled, the saver data file's table and blocks, the package checksum,\n"
    "and that nothing but a signature's certificate table follows the package. Prints the\n"
    "checksum and signature lines, then one line per problem, or \"ok\".\n"
    "\n"
    "exit codes: 0 no problems; 1 problems found; 2 wrong command line; 3 unreadable or no "
    "package.\n";

// Small packages build in a blink; long ones tell what they are doing.
class ProgressReporter {
  public:
    enum class Mode { Auto, Always, Never };
    explicit ProgressReporter(Mode mode) : mode_(mode), start_(std::chrono::steady_clock::now()) {}

    void operator()(const std::string& line) const {
        if (mode_ == Mode::Never) return;
        if (mode_ == Mode::Auto &&
            std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1)) {
            return;
        }
        std::fprintf(stderr, "saverpack: %s\n", line.c_str());
    }

  private:
    Mode mode_;
    std::chrono::steady_clock::time_point start_;
};

int fileError(const std::string& message) {
    std::fprintf(stderr, "saverpack: %s\n", message.c_str());
    return kExitFileError;
}

// Unreadable files named by the manifest are file errors, the rest refusals. Judged by where a
// line comes from, not by its words: a key or a file name may say "cannot" too.
bool hasFileProblem(const std::string& lines) {
    for (std::size_t at = 0; at < lines.size();) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        const std::string_view line(lines.data() + at, end - at);
        at = end + 1;
        // The manifest file itself.
        if (line.starts_with("cannot ") || line.starts_with("\"")) return true;
        // "[slots.N] file: ...", "[slots.8.saverData] settings: ..." or "... folder: ...",
        // and the installer's icon: "[installer] icon: ...".
        if (line.starts_with("[installer] icon: ")) return true;
        if (!line.starts_with("[slots.")) continue;
        const std::size_t close = line.find("] ");
        if (close == std::string_view::npos) continue;
        const std::string_view rest = line.substr(close + 2);
        if (rest.starts_with("file: ") || rest.starts_with("settings: ") ||
            rest.starts_with("folder: ")) {
            return true;
        }
    }
    return false;
}

std::filesystem::path ownDirectory() {
#ifdef _WIN32
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return std::filesystem::path(buffer).parent_path();
#else
    std::error_code code;
    return std::filesystem::read_symlink("/proc/self/exe", code).parent_path();
#endif
}

std::filesystem::path defaultStub() {
    const std::filesystem::path beside = ownDirectory() / "installer_stub.exe";
    std::error_code code;
    if (!ownDirectory().empty() && std::filesystem::is_regular_file(beside, code)) return beside;
    return std::filesystem::path(NRV_DEFAULT_STUB);
}

// What a command line asks of each command, filled in by CLI11.
struct BuildArguments {
    std::string manifest, output, stub;
    bool progress = false, quiet = false;
};

struct InspectArguments {
    std::string installer;
    bool json = false;
};

struct VerifyArguments {
    std::string installer;
    bool progress = false, quiet = false;
};

ProgressReporter::Mode progressMode(bool progress, bool quiet) {
    return progress ? ProgressReporter::Mode::Always
           : quiet  ? ProgressReporter::Mode::Never
                    : ProgressReporter::Mode::Auto;
}

int runBuild(const BuildArguments& args) {
    const std::string& manifestPath = args.manifest;
    const std::string& outputPath = args.output;
    const std::string& stubPath = args.stub;
    const ProgressReporter::Mode mode = progressMode(args.progress, args.quiet);
    const ProgressReporter reporter(mode);
    const auto progress = [&reporter](const std::string& line) { reporter(line); };
    std::string error;
    std::vector<std::uint8_t> stub;
    const std::filesystem::path stubFile =
        stubPath.empty() ? defaultStub() : std::filesystem::path(stubPath);
    if (!readFileBytes(stubFile, stub, error)) return fileError("stub: " + error);

    Manifest manifest;
    std::error_code code;
    if (!std::filesystem::is_regular_file(manifestPath, code)) {
        return fileError("cannot read manifest \"" + manifestPath + "\"");
    }
    if (!loadManifest(manifestPath, manifest, error, progress)) {
        std::fprintf(stderr, "saverpack: %s: refused:\n", manifestPath.c_str());
        for (std::size_t at = 0; at != std::string::npos;) {
            const std::size_t end = error.find('\n', at);
            std::fprintf(stderr, "  %s\n", error.substr(at, end - at).c_str());
            at = end == std::string::npos ? end : end + 1;
        }
        return hasFileProblem(error) ? kExitFileError : kExitRefused;
    }
    if (!addDefaultImplodeLibrary(manifest, stubFile, error)) return fileError(error);

    BuildOptions options;
    options.progress = progress;
    std::vector<std::uint8_t> installer;
    if (!buildInstaller(manifest, stub, installer, error, options)) {
        std::fprintf(stderr, "saverpack: %s: refused:\n", manifestPath.c_str());
        for (std::size_t at = 0; at != std::string::npos;) {
            const std::size_t end = error.find('\n', at);
            std::fprintf(stderr, "  %s\n", error.substr(at, end - at).c_str());
            at = end == std::string::npos ? end : end + 1;
        }
        return error.starts_with("stub: ") ? kExitFileError : kExitRefused;
    }

    // Written beside the target and renamed, so a failed write never leaves half an installer.
    const std::filesystem::path target(outputPath);
    std::filesystem::path partial = target;
    partial += ".partial";
    if (!writeFileBytes(partial, installer, error)) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return fileError(error);
    }
    std::filesystem::rename(partial, target, code);
    if (code) {
        std::filesystem::remove(partial, code);
        return fileError("cannot write \"" + outputPath + "\"");
    }
    reporter("wrote " + outputPath + " (" + std::to_string(installer.size()) + " bytes)");
    return kExitOk;
}

int runInit(const std::string& folder) {
    StarterChoice choice;
    std::string error;
    switch (writeStarterManifest(folder, choice, error)) {
        case StarterOutcome::AlreadyThere:
            std::fprintf(stderr, "saverpack: init refused: %s\n", error.c_str());
            return kExitRefused;
        case StarterOutcome::FileError:
            return fileError(error);
        case StarterOutcome::Written:
            break;
    }
    for (const std::string& note : choice.notes)
        std::fprintf(stderr, "saverpack: %s\n", note.c_str());
    std::printf("wrote %s\n",
                utf8Of(std::filesystem::path(folder) / kStarterManifestName).c_str());
    return kExitOk;
}

int readForCheck(const std::string& path, InstallerView& view,
                 const std::function<void(const std::string&)>& progress) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readFileBytes(path, bytes, error)) return fileError(error);
    if (!readInstaller(bytes, view, error, progress)) return fileError(path + ": " + error);
    return kExitOk;
}

int runInspect(const InspectArguments& args) {
    const std::string& path = args.installer;
    const bool asJson = args.json;
    InstallerView view;
    if (const int result = readForCheck(path, view, {}); result != kExitOk) return result;
    std::fputs((asJson ? installerJson(view) : describeInstaller(view)).c_str(), stdout);
    return kExitOk;
}

int runVerify(const VerifyArguments& args) {
    const std::string& path = args.installer;
    const ProgressReporter::Mode mode = progressMode(args.progress, args.quiet);
    const ProgressReporter reporter(mode);
    InstallerView view;
    const int result =
        readForCheck(path, view, [&reporter](const std::string& line) { reporter(line); });
    if (result != kExitOk) return result;
    std::printf("%s\n%s\n", checksumLine(view).c_str(), signatureLine(view).c_str());
    if (view.problems.empty()) {
        std::printf("ok\n");
        return kExitOk;
    }
    for (const std::string& problem : view.problems) {
        std::printf("%s\n", printableText(problem).c_str());
    }
    return kExitRefused;
}

// Every command's help is its description, written by hand above: the texts say what the exit
// codes mean, which CLI11's generated help would not.
class HandWrittenHelp : public CLI::FormatterBase {
  public:
    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
        return app->get_description();
    }
};

// A command: its CLI11 subcommand and what runs when the command line names it. Each add...
// function declares one command's arguments; a new command is one more such function and one
// more line in main.
struct Command {
    CLI::App* app = nullptr;
    std::function<int()> run;
};

void addProgressFlags(CLI::App& command, bool& progress, bool& quiet) {
    CLI::Option* always = command.add_flag("--progress", progress);
    CLI::Option* never = command.add_flag("--quiet", quiet);
    always->excludes(never);
}

Command addInit(CLI::App& program) {
    auto folder = std::make_shared<std::string>();
    CLI::App* command = program.add_subcommand("init", kInitHelp);
    command->add_option("FOLDER", *folder)->required();
    return {command, [folder] { return runInit(*folder); }};
}

Command addBuild(CLI::App& program) {
    auto args = std::make_shared<BuildArguments>();
    CLI::App* command = program.add_subcommand("build", kBuildHelp);
    command->add_option("MANIFEST", args->manifest)->required();
    command->add_option("-o,--output", args->output)->required();
    command->add_option("--stub", args->stub);
    addProgressFlags(*command, args->progress, args->quiet);
    return {command, [args] { return runBuild(*args); }};
}

Command addInspect(CLI::App& program) {
    auto args = std::make_shared<InspectArguments>();
    CLI::App* command = program.add_subcommand("inspect", kInspectHelp);
    command->add_option("INSTALLER", args->installer)->required();
    command->add_flag("--json", args->json);
    return {command, [args] { return runInspect(*args); }};
}

Command addVerify(CLI::App& program) {
    auto args = std::make_shared<VerifyArguments>();
    CLI::App* command = program.add_subcommand("verify", kVerifyHelp);
    command->add_option("INSTALLER", args->installer)->required();
    addProgressFlags(*command, args->progress, args->quiet);
    return {command, [args] { return runVerify(*args); }};
}

// "help [COMMAND]": the program's help, or the named command's, as "COMMAND --help" shows it.
Command addHelp(CLI::App& program) {
    auto topic = std::make_shared<std::string>();
    CLI::App* command = program.add_subcommand("help", kMainHelp);
    const CLI::Validator knownCommand(
        [&program](std::string& name) -> std::string {
            return program.get_subcommands(
                              [&name](const CLI::App* c) { return c->get_name() == name; })
                           .empty()
                       ? "unknown command " + name
                       : "";
        },
        "COMMAND");
    command->add_option("COMMAND", *topic)->check(knownCommand);
    return {command, [&program, topic] {
                const auto named = program.get_subcommands(
                    [&topic](const CLI::App* c) { return c->get_name() == *topic; });
                std::fputs(named.empty() ? program.get_description().c_str()
                                         : named.front()->get_description().c_str(),
                           stdout);
                return kExitOk;
            }};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App program(kMainHelp, "saverpack");
    program.formatter(std::make_shared<HandWrittenHelp>());
    // "/x" is a file name on every system, as on the command lines the tests and scripts use;
    // CLI11 would read it as an option on Windows. Inherited by the commands added below.
    program.allow_windows_style_options(false);
    program.require_subcommand(1);  // exactly one command
    // A wrong command line: what is wrong, then the help of the command it was for.
    program.failure_message([](const CLI::App* app, const CLI::Error& error) {
        return "saverpack: " + std::string(error.what()) + "\n\n" + app->help();
    });
    const Command commands[] = {addInit(program), addBuild(program), addInspect(program),
                                addVerify(program), addHelp(program)};
    // A first word that names no command lands here and is refused by name; without it CLI11
    // would only say that a command is required.
    std::string unknownCommand;
    program.add_option("COMMAND", unknownCommand)
        ->check(
            CLI::Validator([](std::string& word) { return "unknown command " + word; }, "COMMAND"));
    try {
        program.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help (exit code 0 from CLI11) prints the help; every other parse error is a wrong
        // command line.
        return program.exit(error, std::cout, std::cerr) == 0 ? kExitOk : kExitUsage;
    }
    for (const Command& command : commands) {
        if (command.app->parsed()) return command.run();
    }
    return kExitUsage;  // not reached: CLI11 requires one command
}
