#include "app/installer_run.h"

#include "app/installer_form.h"

InstallerRun::InstallerRun(MessagePresenter presenter)
    : previousPresenter_(setMessagePresenter(presenter)) {
    application.setCloseHandler([this] { requestClose(); });
    preparingWnd.setCloseHandler([this] { requestClose(); });
}

InstallerRun::~InstallerRun() {
    if (form) form->destroy();
    preparingWnd.destroy();
    form.reset();
    setMessagePresenter(previousPresenter_);
}

void InstallerRun::requestClose() {
    if (form) {
        form->requestClose();
    } else {
        application.terminate();
    }
}
