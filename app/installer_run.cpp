#include "app/installer_run.h"

#include "app/installer_form.h"

InstallerRun::InstallerRun(MessagePresenter presenter)
    : previousPresenter_(setMessagePresenter(presenter)) {}

InstallerRun::~InstallerRun() {
    if (form) form->destroy();
    preparingWnd.destroy();
    form.reset();
    setMessagePresenter(previousPresenter_);
}
