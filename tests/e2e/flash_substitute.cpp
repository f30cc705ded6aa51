/*
 * Gives the paths of the substitute Flash control and installer and keeps the control registered
 * while a RegisteredFlashPlayer exists.
 */
#include "tests/e2e/flash_substitute.h"

#include "tests/fixtures/ui_robot.h"
#include "tests/flash/fake_flash_registration.h"

namespace e2e {

std::string fakeFlashControlPath() {
    return robot::windowsPathOf(NRV_FAKE_FLASH_CONTROL);
}

std::string fakeFlashInstallerPath() {
    return robot::windowsPathOf(NRV_FAKE_FLASH_INSTALLER);
}

RegisteredFlashPlayer::RegisteredFlashPlayer() {
    // ok_ tells whether registration succeeded.
    ok_ = registerFakeFlashControl(fakeFlashControlPath());
}

RegisteredFlashPlayer::~RegisteredFlashPlayer() {
    unregisterFakeFlashControl();
}

}  // namespace e2e
