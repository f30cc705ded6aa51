/*
 * Text rules of the uninstall, with no system calls. parseUninstallArguments reads the quiet
 * switch and the helper's handle and target; helperArguments writes that same form, so the switch
 * text and the quoting must stay in step between the two. engineAsStepsName and runningEngineStep
 * find the running engine among the removal steps, and uninstallQuestion, uninstallReport and the
 * fixed reports turn outcomes into a message and one of the exit codes.
 */
#include "uninstall/uninstall_rules.h"

#include "sys/path_text.h"
#include "sys/saver_naming.h"

namespace {

// The handle's digits follow the switch directly; the target is the next argument.
const char kHelperSwitch[] = "/nrv-remove-after=";

char lowerAscii(char c) {
    // ASCII only: other bytes must match exactly to count as equal.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameTextIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

bool startsWithIgnoringCase(const std::string& text, const std::string& start) {
    // The size check comes first, so substr never reads past the end.
    return text.size() >= start.size() && sameTextIgnoringCase(text.substr(0, start.size()), start);
}

// Quotes toggle quoting and are dropped, and backslashes are kept as they are. For example, /u
// "C:\a b.scr" gives /u and C:\a b.scr.
std::vector<std::string> splitArguments(const std::string& commandLine) {
    std::vector<std::string> parts;
    std::string part;
    bool quoted = false;
    bool inPart = false;
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            // Marking a part here lets "" stand as an empty argument.
            inPart = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inPart) parts.push_back(part);
            part.clear();
            inPart = false;
        } else {
            part += c;
            inPart = true;
        }
    }
    if (inPart) parts.push_back(part);
    return parts;
}

// Digits only, and no more than a handle holds; anything else is no handle.
bool readHandle(const std::string& text, std::uint32_t& value) {
    // 4294967295 has ten digits; "4294967296" passes this length check and fails the range check
    // below. Zero is no handle either.
    if (text.empty() || text.size() > 10) return false;
    std::uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (number == 0 || number > 0xFFFFFFFFu) return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

std::string shownName(const RemovalStep& step) {
    // The uninstall entry is named by what it is, not by its registry path.
    if (step.kind == RemovalKind::UninstallEntry) return "its entry in the list of programs";
    return withoutTrailingBackslash(step.target);
}

}  // namespace

UninstallArguments parseUninstallArguments(const std::string& commandLine) {
    UninstallArguments arguments;
    const std::vector<std::string> parts = splitArguments(commandLine);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // Any case of /q or -q; other arguments such as /u are ignored.
        if (sameTextIgnoringCase(part, "/q") || sameTextIgnoringCase(part, "-q")) {
            arguments.quiet = true;
        } else if (startsWithIgnoringCase(part, kHelperSwitch) && i + 1 < parts.size() &&
                   !parts[i + 1].empty() &&
                   readHandle(part.substr(sizeof kHelperSwitch - 1), arguments.waitHandle)) {
            arguments.helper = true;
            // Skipping the target keeps it from being read as another switch.
            arguments.helperTarget = parts[++i];
        }
    }
    // Keeps waitHandle 0 whenever helper is false.
    if (!arguments.helper) arguments.waitHandle = 0;
    return arguments;
}

std::string helperArguments(std::uint32_t waitHandle, const std::string& target) {
    // For example, handle 1234 and C:\x.scr give /u /nrv-remove-after=1234 "C:\x.scr"; /u sends
    // the copy into the uninstall, and the quotes keep a path with spaces in one argument.
    return std::string("/u ") + kHelperSwitch + std::to_string(waitHandle) + " \"" + target + "\"";
}

std::string engineAsStepsName(const std::string& enginePath, bool wow64,
                              const std::string& windowsDir, const std::string& sysNativeDir) {
    // windowsDir is joined directly, so it must end in a backslash.
    const std::string nativeAsNamed = windowsDir + "system32\\";
    // Under WOW64 the steps name the native folder through sysNativeDir. For example, with
    // windowsDir C:\WINDOWS\, the path C:\WINDOWS\system32\x.scr becomes sysNativeDir followed by
    // x.scr.
    if (wow64 && !windowsDir.empty() && startsWithIgnoringCase(enginePath, nativeAsNamed)) {
        return sysNativeDir + enginePath.substr(nativeAsNamed.size());
    }
    return enginePath;
}

// The first file step that matches, ignoring case; -1 when there is none.
int runningEngineStep(const std::vector<RemovalStep>& steps, const std::string& engineAsNamed) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].kind == RemovalKind::File &&
            sameTextIgnoringCase(steps[i].target, engineAsNamed)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string uninstallQuestion(const std::string& saverName) {
    return "Remove " + makeSaverDisplayName(saverName) +
           " and all of its files from this computer?";
}

UninstallReport uninstallReport(const std::string& saverName,
                                const std::vector<RemovalOutcome>& outcomes, EngineFate engine,
                                const std::string& engineFile) {
    const std::string name = makeSaverDisplayName(saverName);
    // A found engine counts as installed even if no step was there.
    bool found = engine != EngineFate::NotTheSavers;
    std::string remaining;
    for (const RemovalOutcome& outcome : outcomes) {
        found = found || outcome.wasThere;
        // Each remaining item goes on its own line.
        if (outcome.remains) remaining += "\r\n" + shownName(outcome.step);
    }
    // The engine file is listed only when neither the helper nor a restart could take it.
    if (engine == EngineFate::Stays) remaining += "\r\n" + engineFile;

    // The checks run in order: not installed, then incomplete, then restart pending, then done.
    // With no step there and engine NotTheSavers, the result is 1605.
    if (!found) {
        return {ReportKind::Information, name + " is not installed. Nothing was removed.",
                kUninstallNotInstalled};
    }
    if (!remaining.empty()) {
        return {ReportKind::Error,
                name + " could not be removed completely. These remain:\r\n" + remaining +
                    "\r\n\r\nClose the programs that use them, then remove them by hand.",
                kUninstallIncomplete};
    }
    // Reached only with nothing remaining, so the pending engine file is the only thing left.
    if (engine == EngineFate::AtRestart) {
        return {ReportKind::Information,
                name + " was removed. Its last file is deleted when Windows restarts.",
                kUninstallRestartPending};
    }
    return {ReportKind::Information, name + " was removed from this computer.", kUninstallDone};
}

UninstallReport badCallReport() {
    return {ReportKind::Error,
            "This screen saver cannot remove itself: its name is not a plain file name.",
            kUninstallBadCall};
}

UninstallReport foldersUnknownReport(const std::string& saverName) {
    return {ReportKind::Error,
            makeSaverDisplayName(saverName) +
                " could not be removed: Windows did not tell where its files are.",
            kUninstallIncomplete};
}
