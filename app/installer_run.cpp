#include "app/installer_run.h"

#include "app/installer_form.h"

InstallerRun::InstallerRun(MessagePresenter presenter)
    : previousPresenter_(setMessagePresenter(presenter)) {
    const Application::CloseHandler close = [](void* run) {
        static_cast<InstallerRun*>(run)->requestClose();
    };
    application.setCloseHandler(close, this);
    preparingWnd.setCloseHandler(close, this);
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
