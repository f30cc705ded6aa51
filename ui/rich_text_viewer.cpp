// windows.h first: the other system headers build on it.
#include <windows.h>

#include <richedit.h>

#include <vector>

#include "sys/system_library.h"
#include "ui/controls.h"
#include "ui/file_bytes.h"
#include "ui/file_kinds.h"

namespace {

// RichEdit 2.0 where it exists, else 1.0 (the first Windows 95). Loaded by full path from the
// system folder, never by bare name (see sys/system_library.h).
const char* richEditClass() {
    static UniqueModule library = loadSystemLibrary("riched20.dll");
    static const char* className = nullptr;
    if (className) return className;
    if (library) {
        className = RICHEDIT_CLASSA;  // "RichEdit20A"
    } else {
        library = loadSystemLibrary("riched32.dll");
        if (library) className = "RICHEDIT";
    }
    return className;
}

struct StreamSource {
    const std::vector<unsigned char>* bytes;
    std::size_t at;
};

DWORD CALLBACK readFromMemory(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* got) {
    auto* source = reinterpret_cast<StreamSource*>(cookie);
    const std::size_t left = source->bytes->size() - source->at;
    const std::size_t count = left < static_cast<std::size_t>(wanted) ? left : wanted;
    for (std::size_t i = 0; i < count; ++i) buffer[i] = (*source->bytes)[source->at + i];
    source->at += count;
    *got = static_cast<LONG>(count);
    return 0;
}

}  // namespace

bool RichTextViewer::create(HWND parent, const RichTextViewerArgs& args) {
    const char* className = richEditClass();
    if (!className) return false;
    // Read-only, word-wrapped (no horizontal scrolling), vertical scroll bar only.
    WindowCreateArgs create = childWindowArgs(
        className, WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
        args.bounds, parent, args.visible);
    create.exStyle = WS_EX_CLIENTEDGE;
    return createSystemControl(create, true);
}

ResultCode RichTextViewer::load(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (const ResultCode read = readFileBytes(path, bytes); read != kOk) return read;
    const bool rtf = looksLikeRtf(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    StreamSource source{&bytes, 0};
    EDITSTREAM stream = {};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = readFromMemory;
    SendMessageA(hwnd(), EM_STREAMIN, rtf ? SF_RTF : SF_TEXT, reinterpret_cast<LPARAM>(&stream));
    if (stream.dwError != 0) return kErrRichTextNotLoaded;
    // Show the text from its beginning.
    SendMessageA(hwnd(), EM_SETSEL, 0, 0);
    SendMessageA(hwnd(), EM_SCROLLCARET, 0, 0);
    return kOk;
}

LRESULT RichTextViewer::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) {
        // A viewer keeps the arrows for scrolling but leaves Tab, Enter and Escape to the
        // dialog manager, so they move the focus and press buttons as on any form.
        const LRESULT code = defaultHandling(message, wParam, lParam);
        return code & ~(DLGC_WANTTAB | DLGC_WANTALLKEYS);
    }
    return defaultHandling(message, wParam, lParam);
}
