// windows.h first: the other system headers build on it.
#include <windows.h>

#include <ocidl.h>
#include <olectl.h>

#include <vector>

#include "ui/controls.h"
#include "ui/file_bytes.h"
#include "ui/file_kinds.h"

namespace {

constexpr char kPictureClass[] = "NrvPicture";

// OleLoadPicture decodes bitmaps and JPEG on every Windows from 95 on (and under Wine). It reads
// from a stream: an HGLOBAL stream made by CreateStreamOnHGlobal, which allocates its own memory.
ResultCode decode(const std::vector<unsigned char>& bytes, ComPtr<IPicture>& picture) {
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) return kErrNoMemory;
    ULONG written = 0;
    if (FAILED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) ||
        written != bytes.size()) {
        return kErrNoMemory;
    }
    LARGE_INTEGER start = {};
    if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return kErrNoMemory;
    if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                              reinterpret_cast<void**>(picture.put()))) ||
        !picture) {
        return kErrPictureNotDecoded;
    }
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
    std::vector<unsigned char> bytes;
    if (const ResultCode read = readFileBytes(path, bytes); read != kOk) return read;
    if (!pictureContentMatches(pictureKindOfPath(path), bytes.data(), bytes.size())) {
        return kErrPictureNotDecoded;
    }
    return decode(bytes, picture_);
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
