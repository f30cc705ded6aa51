// windows.h first: the other system headers build on it.
#include <windows.h>

#include <ocidl.h>
#include <olectl.h>

#include <cstdint>

#include "sys/file_stream.h"
#include "ui/controls.h"
#include "ui/file_kinds.h"

namespace {

constexpr char kPictureClass[] = "NrvPicture";

// OleLoadPicture decodes bitmaps and JPEG on every Windows from 95 on (and under Wine). It reads
// from a stream in memory: the stream takes its full size at once and the file is copied into
// it a block at a time, so memory that cannot be had is a failed preview, not the end of the
// process (the program's own allocation ends it).
ResultCode streamOfFile(FileStream& file, std::uint32_t size, PictureKind kind,
                        ComPtr<IStream>& stream) {
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) return kErrNoMemory;
    ULARGE_INTEGER streamSize;
    streamSize.QuadPart = size;
    if (FAILED(stream->SetSize(streamSize))) return kErrNoMemory;
    unsigned char block[4096];
    for (std::uint32_t at = 0; at < size;) {
        const std::uint32_t count = size - at < sizeof block ? size - at : sizeof block;
        if (const ResultCode read = file.readExact(block, count); read != kOk) return read;
        if (at == 0 && !pictureContentMatches(kind, block, count)) return kErrPictureNotDecoded;
        ULONG written = 0;
        if (FAILED(stream->Write(block, count, &written)) || written != count) return kErrNoMemory;
        at += count;
    }
    LARGE_INTEGER start = {};
    if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return kErrNoMemory;
    return kOk;
}

}  // namespace

bool Picture::create(HWND parent, const PictureArgs& args) {
    if (!registerClass(kPictureClass)) return false;
    return Window::create(childWindowArgs(kPictureClass, 0, args.bounds, parent, args.visible));
}

ResultCode Picture::load(const std::string& path) {
    picture_.reset();
    InvalidateRect(hwnd(), nullptr, TRUE);
    FileStream file;
    ResultCode result = file.open(path, FileStream::Mode::Read);
    std::int64_t size = 0;
    if (result == kOk) result = file.size(size);
    if (result != kOk) return result;
    // An empty file has no beginning to recognise.
    if (size == 0 || pictureFileTooLarge(size)) return kErrPictureNotDecoded;

    ComPtr<IStream> stream;
    result = streamOfFile(file, static_cast<std::uint32_t>(size), pictureKindOfPath(path), stream);
    if (result != kOk) return result;
    if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(size), FALSE, IID_IPicture,
                              reinterpret_cast<void**>(picture_.put()))) ||
        !picture_) {
        picture_.reset();
        return kErrPictureNotDecoded;
    }
    return kOk;
}

LRESULT Picture::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            if (picture_) return TRUE;  // the picture covers all of it
            break;
        case WM_SIZE:
            InvalidateRect(hwnd(), nullptr, FALSE);
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd(), &paint);
            OLE_XSIZE_HIMETRIC width = 0;
            OLE_YSIZE_HIMETRIC height = 0;
            if (picture_ && SUCCEEDED(picture_->get_Width(&width)) &&
                SUCCEEDED(picture_->get_Height(&height))) {
                // Stretched to the control; HIMETRIC runs upwards, hence the source's bottom
                // edge as its origin and the negative height.
                picture_->Render(dc, 0, 0, clientWidth(), clientHeight(), 0, height, width, -height,
                                 nullptr);
            }
            EndPaint(hwnd(), &paint);
            return 0;
        }
        case WM_NCDESTROY:
            picture_.reset();
            break;
    }
    return defaultHandling(message, wParam, lParam);
}
