#include "ui/controls.h"

bool Label::create(HWND parent, const LabelArgs& args) {
    // SS_CENTERIMAGE centres a single line of text vertically as well.
    WindowCreateArgs create =
        childWindowArgs("STATIC", SS_NOPREFIX | (args.centred ? SS_CENTER | SS_CENTERIMAGE : 0),
                        args.bounds, parent, args.visible);
    create.caption = args.caption;
    create.id = args.id;
    return createSystemControl(create, true);
}
