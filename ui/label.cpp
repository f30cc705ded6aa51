#include "ui/controls.h"

bool Label::create(HWND parent, const LabelArgs& args) {
    WindowCreateArgs create;
    create.className = "STATIC";
    create.caption = args.caption;
    create.style = WS_CHILD | SS_NOPREFIX | (args.visible ? WS_VISIBLE : 0);
    // SS_CENTERIMAGE centres a single line of text vertically as well.
    if (args.centred) create.style |= SS_CENTER | SS_CENTERIMAGE;
    create.left = args.bounds.left;
    create.top = args.bounds.top;
    create.width = args.bounds.width;
    create.height = args.bounds.height;
    create.parent = parent;
    create.id = args.id;
    if (!createSystemControl(create)) return false;
    setFont(defaultGuiFont());
    return true;
}
