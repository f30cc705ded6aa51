/*
 * A child window that paints a white or button-face background, optionally with a sunken one-pixel
 * bevel, and keeps registered children sized to its interior. fillWith records a child and fits it
 * at once. Each WM_SIZE refits all of them and repaints, and WM_NCDESTROY drops the list.
 */
#include "ui/controls.h"

namespace {
constexpr char kPanelClass[] = "NrvPanel";
}

bool Panel::create(HWND parent, const PanelArgs& args) {
    if (!registerClass(kPanelClass)) return false;
    bevel_ = args.bevel;
    white_ = args.whiteBackground;
    WindowCreateArgs create = childWindowArgs(kPanelClass, WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                              args.bounds, parent, args.visible);
    // WS_EX_CONTROLPARENT: the dialog manager's Tab walks into the panel's children.
    create.exStyle = WS_EX_CONTROLPARENT;
    return Window::create(create);
}

Bounds Panel::innerBounds() const {
    // Any bevel other than None takes one pixel per edge: a 100×60 client gives {1, 1, 98, 58}.
    const int inset = bevel_ == Bevel::None ? 0 : 1;
    return {inset, inset, clientWidth() - 2 * inset, clientHeight() - 2 * inset};
}

void Panel::fillWith(Window& child) {
    // The pointer is kept until WM_NCDESTROY, so the child must stay alive as long as the panel.
    filling_.push_back(&child);
    child.setBounds(innerBounds());
}

void Panel::fitFillingChildren() {
    for (Window* child : filling_) child->setBounds(innerBounds());
}

LRESULT Panel::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT rect;
            GetClientRect(hwnd(), &rect);
            FillRect(reinterpret_cast<HDC>(wParam), &rect,
                     white_ ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))
                            : GetSysColorBrush(COLOR_BTNFACE));
            // TRUE reports the background as erased, so the default handler paints nothing over
            // it.
            return TRUE;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd(), &paint);
            if (bevel_ == Bevel::LoweredOuter) {
                RECT rect;
                GetClientRect(hwnd(), &rect);
                DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT);
            }
            EndPaint(hwnd(), &paint);
            return 0;
        }
        // Children are refitted here because innerBounds depends on the new client size.
        case WM_SIZE:
            fitFillingChildren();
            // The bevel is drawn along the edges, which move.
            InvalidateRect(hwnd(), nullptr, TRUE);
            return 0;
        case WM_NCDESTROY:
            filling_.clear();
            break;
    }
    return defaultHandling(message, wParam, lParam);
}
