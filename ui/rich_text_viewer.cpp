// windows.h first: the other system headers build on it.
#include <windows.h>

#include <richedit.h>

#include <cstdint>

#include "sys/file_stream.h"
#include "sys/system_library.h"
#include "ui/controls.h"
#include "ui/file_kinds.h"

namespace {

// The largest text limit EM_EXLIMITTEXT takes: no limit short of the control's memory.
constexpr LPARAM kNoTextLimit = 0x7FFFFFFE;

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

// RichEdit pulls the text through this callback a few KiB at a time, straight from the file
// into its own buffer: the licence is never held whole here, so a text of any size costs this
// process no more than what the control keeps of it.
struct FileSource {
    FileStream* file;
    bool plainText;
    std::int64_t position;  // of the next byte to hand over
    ResultCode failure;     // the read that stopped the stream
};

DWORD CALLBACK readFromFile(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* got) {
    auto* source = reinterpret_cast<FileSource*>(cookie);
    std::size_t count = 0;
    ResultCode result =
        wanted > 0 ? source->file->readSome(buffer, static_cast<std::size_t>(wanted), count) : kOk;
    // RichEdit takes a CR at the end of one block and the LF at the start of the next for two
    // line breaks: such a CR waits for the next block.
    if (result == kOk && source->plainText && count > 1 && buffer[count - 1] == '\r') {
        --count;
        result = source->file->seek(source->position + static_cast<std::int64_t>(count));
    }
    source->position += static_cast<std::int64_t>(count);
    *got = static_cast<LONG>(count);
    if (result != kOk) {
        source->failure = result;
        return 1;  // any nonzero value ends the stream and comes back in dwError
    }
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
    FileStream file;
    if (const ResultCode opened = file.open(path, FileStream::Mode::Read); opened != kOk) {
        return opened;
    }
    // The first bytes decide RTF or plain text; the stream then starts again from the top.
    char head[kRtfSignatureLength] = {};
    std::size_t headSize = 0;
    if (const ResultCode read = file.readSome(head, sizeof head, headSize); read != kOk)
        return read;
    if (const ResultCode rewound = file.seek(0); rewound != kOk) return rewound;
    const bool rtf = looksLikeRtf(head, headSize);

    // RichEdit stops an RTF text at its text limit, 32,767 characters unless told otherwise,
    // without a word: a licence cut short would be accepted unread. The limit is lifted, so
    // the control takes what the file holds, as far as its memory goes.
    SendMessageA(hwnd(), EM_EXLIMITTEXT, 0, kNoTextLimit);
    FileSource source{&file, !rtf, 0, kOk};
    EDITSTREAM stream = {};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = readFromFile;
    SendMessageA(hwnd(), EM_STREAMIN, rtf ? SF_RTF : SF_TEXT, reinterpret_cast<LPARAM>(&stream));
    if (source.failure != kOk) return source.failure;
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
