// An InstallHost that records every call in order, answers cancelRequested from its own flag,
// and can play a Cancel click at a chosen progress step, as the form's pause would deliver it.
#pragma once

#include <string>
#include <vector>

#include "app/install_host.h"

class RecordingHost : public InstallHost {
  public:
    void showStatus(const std::string& text) override { calls.push_back("status " + text); }
    void stepProgress() override {
        calls.push_back("step");
        if (++steps == cancelAtStep) cancel = true;
    }
    bool cancelRequested() const override { return cancel; }
    void setupInstallerFormForInstallation() override { calls.push_back("setup"); }
    void setupFormForInstallationComplete(ResultCode code) override {
        calls.push_back("complete " + std::to_string(code));
    }
    void resetFormAfterAbort() override { calls.push_back("reset"); }
    void requestCancel() override {
        calls.push_back("requestCancel");
        cancel = true;
    }
    void refreshPreparationWindow() override { calls.push_back("refresh"); }
    void notifyLauncher(const std::string& text) override {
        calls.push_back("notify");
        notices.push_back(text);
    }
    void bringApplicationToFront() override { calls.push_back("front"); }
    void processPendingMessages() override { calls.push_back("pending"); }

    std::vector<std::string> calls;
    std::vector<std::string> notices;
    int steps = 0;
    int cancelAtStep = -1;
    bool cancel = false;
};
