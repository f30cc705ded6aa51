/*
 * Plays a movie in a Flash ActiveX control hosted in a child window of its own. playMovie reads
 * the movie's signature, expands a compressed movie into a numbered work folder and reads that
 * copy's header, then compares the header's version with the installed player's major version.
 * Only when every check passes does it release any earlier control, create a new one, apply
 * display settings and load and start the movie. The control lives until stopMovie, Destroy or
 * WM_DESTROY. The work folder is reused for later movies and deleted only in Destroy.
 */
#include "flash/flash_panel.h"

#include "flash/flash_player_detection.h"
#include "flash/swf_header.h"
#include "flash/swf_inflate.h"
#include "sys/file_operations.h"
#include "sys/folders.h"

namespace {

constexpr char kFlashPanelClass[] = "NrvFlashPanel";

// One pending message, without waiting for one: destroying the control's window leaves
// messages behind that belong to it. A quit request stays for the message loop.
void handleOnePendingMessage() {
    MSG message;
    if (!::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return;
    if (message.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(message.wParam));
        return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
}

}  // namespace

TFlashPanel::~TFlashPanel() {
    Destroy();
}

bool TFlashPanel::Create(HWND parent) {
    if (!Window::registerClass(kFlashPanelClass)) return false;
    RECT area = {};
    ::GetClientRect(parent, &area);
    WindowCreateArgs args;
    args.className = kFlashPanelClass;
    args.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    args.left = 0;
    args.top = 0;
    args.width = area.right - area.left;
    args.height = area.bottom - area.top;
    args.parent = parent;
    // A panel turned black by stopMovie becomes white again only here, since playMovie leaves
    // color_ alone.
    color_ = kFlashPanelColor;
    return create(args);
}

void TFlashPanel::Destroy() {
    if (hwnd()) ::SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
    if (!temporaryFolder_.empty()) {
        deleteFolderTree(temporaryFolder_);  // what stays behind is not worth a message
        temporaryFolder_.clear();
    }
    flashControl_.reset();
    destroy();
}

LRESULT TFlashPanel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT area;
            ::GetClientRect(hwnd(), &area);
            // A new brush is made for each erase and deleted right after, so a colour change takes
            // effect on the next repaint; returning 1 tells Windows the background is already
            // erased.
            HBRUSH brush = ::CreateSolidBrush(color_);
            ::FillRect(reinterpret_cast<HDC>(wParam), &area, brush);
            ::DeleteObject(brush);
            return 1;
        }
        case WM_DESTROY:
            // The control's window is a child of ours: deactivate it while both still exist.
            flashControl_.reset();
            break;
    }
    return defaultHandling(message, wParam, lParam);
}

ResultCode TFlashPanel::playMovie(const std::string& fileName) {
    // swfFilename_ is set before any check, so a movie that failed keeps its name: asking for it
    // again returns kOk at once until stopMovie clears the name.
    if (fileName.empty() || fileName == swfFilename_) return kOk;
    swfFilename_ = fileName;
    ResultCode result = readSWFFileFormatType(swfFilename_, swfSignature_);
    if (result == kOk) {
        if (swfSignature_ == kSwfUncompressed) {
            result = readSWFFile_FWS_Format(swfFilename_, swfVersion_);
        } else if (swfSignature_ == kSwfCompressed) {
            result = inflateSWFFileToTempFile();
            if (result == kOk) {
                result =
                    readSWFFile_FWS_Format(temporaryFolder_ + kUncompressedMovieName, swfVersion_);
            }
        }
    }
    if (result == kOk) result = checkInstalledPlayerVersion();
    // The old control is released only after the new movie passed its checks, so a refused movie
    // leaves the previous one playing; the release's own result is not used.
    if (result == kOk) releaseFlashControl();
    if (result == kOk) result = createFlashControl();
    if (result == kOk) result = startMovie();
    return result;
}

void TFlashPanel::stopMovie() {
    releaseFlashControl();
    color_ = kStoppedFlashPanelColor;
    if (hwnd()) ::InvalidateRect(hwnd(), nullptr, TRUE);
    swfFilename_.clear();
}

void TFlashPanel::activateMovie() {
    // Does nothing unless the window exists, is visible and holds a control.
    if (!hwnd() || !::IsWindowVisible(hwnd()) || !flashControl_) return;
    ::InvalidateRect(hwnd(), nullptr, TRUE);
    ::SetFocus(hwnd());
    flashControl_->focus();
}

ResultCode TFlashPanel::inflateSWFFileToTempFile() {
    // Created once on the first compressed movie; later compressed movies expand into the same
    // folder.
    if (temporaryFolder_.empty()) {
        const ResultCode created = createNumberedWorkFolder(
            win32FolderPlatform(), kFlashPanelFolderBase, temporaryFolder_);
        if (created != kOk) return created;
    }
    return inflateSwfMovie(swfFilename_, temporaryFolder_);
}

ResultCode TFlashPanel::checkInstalledPlayerVersion() {
    FlashPlayerVersion installed;
    getFlashPlayerVersion(installed, kMoviePanelProbeAttempts);
    if (!installed.found) return kErrNoFlashControl;
    // Example: a movie of version 10 with an installed major of 9 gives kErrFlashPlayerTooOld;
    // equal majors pass.
    if (swfVersion_ > installed.major) return kErrFlashPlayerTooOld;
    return kOk;
}

ResultCode TFlashPanel::createFlashControl() {
    RECT area = {};
    ::GetClientRect(hwnd(), &area);
    // Without a pause: a control that is still being registered usually becomes creatable
    // within a few attempts.
    for (int attempt = 0; attempt < kFlashControlCreationAttempts && !flashControl_; ++attempt) {
        flashControl_ = ActiveXControl::create(kShockwaveFlashClsid, hwnd(), area);
    }
    if (!flashControl_) return kErrFlashControlNotCreated;
    // The settings are wishes: a control that refuses one still plays the movie.
    flashControl_->putInteger(kDispidScaleMode, 0);
    flashControl_->callWithTexts(L"SetVariable", {"Align", "AlClient"});
    flashControl_->putText(kDispidWMode, "Opaque");
    flashControl_->putBoolean(kDispidMenu, false);
    return kOk;
}

// Each step runs only if the one before succeeded, so a failed load never reaches Play or SHOW.
ResultCode TFlashPanel::startMovie() {
    // Hidden while the movie loads, so that the control never shows a half-loaded frame.
    if (FAILED(flashControl_->doVerb(OLEIVERB_HIDE)) ||
        FAILED(flashControl_->putText(kDispidMovie, swfFilename_)) ||
        FAILED(flashControl_->callWithTexts(L"Play", {})) ||
        FAILED(flashControl_->doVerb(OLEIVERB_SHOW))) {
        return kErrFlashMovieNotStarted;
    }
    return kOk;
}

ResultCode TFlashPanel::releaseFlashControl() {
    if (!flashControl_) return kOk;
    const HRESULT stopped = flashControl_->callWithTexts(L"StopPlay", {});
    flashControl_.reset();
    handleOnePendingMessage();
    // StopPlay's result is reported only after the control is gone, so a failed stop still
    // releases it.
    return FAILED(stopped) ? kErrFlashReleaseFailed : kOk;
}
