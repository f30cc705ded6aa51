/*
 * Pure arithmetic on a FormGeometry, so the layout sums need no window; with the defaults the
 * preview ends at 1 + 272 = 273.
 */
#include "app/form_layout.h"

namespace {
int contentBottom(const FormGeometry& g) {
    return g.contentTop + g.contentHeight;
}
}  // namespace

int minimumFormHeightWithLicense(const FormGeometry& g) {
    // The 20 covers the caption and the sizeable frame.
    return contentBottom(g) + kGapBelowContent + g.licenseHeight + kGapAboveButtons +
           g.buttonPanelHeight + 20;
}

int clientHeightWithoutLicense(const FormGeometry& g) {
    // Defaults: 273 + 2 + 2 + 63 = 340, two more than fittedClientHeight without a licence (338).
    return contentBottom(g) + kGapBelowContent + 2 + g.buttonPanelHeight;
}

int fittedClientHeight(const FormGeometry& g, bool licenseShown) {
    const int license = licenseShown ? g.licenseHeight + kGapAboveButtons : 0;
    return contentBottom(g) + kGapBelowContent + license + g.buttonPanelHeight;
}

int licenseViewerTop(const FormGeometry& g) {
    return contentBottom(g) + kGapBelowContent;
}

int licenseViewerHeight(const FormGeometry& g, int buttonPanelTop) {
    // Defaults with the licence shown: the strip starts at 445 - 63 = 382, so the viewer gets 382
    // - 4 - 275 = 103.
    return buttonPanelTop - kGapAboveButtons - licenseViewerTop(g);
}

ButtonLefts buttonLefts(int panelWidth, int cancelWidth, int installWidth) {
    ButtonLefts lefts;
    lefts.cancel = panelWidth - kButtonRightMargin - cancelWidth;
    lefts.install = lefts.cancel - kButtonGap - installWidth;
    return lefts;
}
