// TFlashPanel: the panel of the installer form that plays the preview movie in a Shockwave
// Flash control of its own. It checks the movie's header first (expanding a compressed movie
// into a temporary copy for that), refuses a movie newer than the installed player, and owns
// the control and the temporary folder.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "sys/result_codes.h"
#include "ui/activex_container.h"
#include "ui/window.h"

// Dispatch ids of the control's properties; its methods are found by name.
inline constexpr DISPID kDispidMovie = 102;
inline constexpr DISPID kDispidScaleMode = 120;
inline constexpr DISPID kDispidWMode = 133;
inline constexpr DISPID kDispidMenu = 135;

inline constexpr char kFlashPanelFolderBase[] = "FlashPanel";
inline constexpr int kFlashControlCreationAttempts = 10000;
inline constexpr COLORREF kFlashPanelColor = RGB(255, 255, 255);
inline constexpr COLORREF kStoppedFlashPanelColor = RGB(0, 0, 0);

class TFlashPanel : public Window {
  public:
    TFlashPanel() = default;
    ~TFlashPanel() override;

    // A white child of parent that fills parent's client area (Align = alClient).
    bool Create(HWND parent);
    // Releases the control, deletes the temporary folder and the window.
    void Destroy();

    // 0 with the movie playing (or an empty name, or the name already playing); otherwise the
    // reason no preview plays.
    ResultCode playMovie(const std::string& fileName);
    // Releases the control, turns the panel black and forgets the movie, so that playing the
    // same file again starts it anew.
    void stopMovie();
    // Gives the playing movie the keyboard focus.
    void activateMovie();

    const std::string& swfFilename() const { return swfFilename_; }
    const std::string& temporaryFolder() const { return temporaryFolder_; }
    std::uint8_t swfVersion() const { return swfVersion_; }
    COLORREF color() const { return color_; }
    // The control while one exists; the application's message filter offers it keystrokes.
    ActiveXControl* flashControl() const { return flashControl_.get(); }

  protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    ResultCode inflateSWFFileToTempFile();
    ResultCode checkInstalledPlayerVersion();
    ResultCode createFlashControl();
    ResultCode startMovie();
    ResultCode releaseFlashControl();

    std::unique_ptr<ActiveXControl> flashControl_;
    std::string swfFilename_;
    std::string swfSignature_;
    std::string temporaryFolder_;  // ends with "\"; empty until a compressed movie needs it
    std::uint8_t swfVersion_ = 0;
    COLORREF color_ = kFlashPanelColor;
};
