// The installer form's layout sums with the form's own sizes: a 482-wide content panel 272
// high at top 1, a licence viewer 103 high when first shown, a button strip 63 high.
#include "app/form_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(FormGeometry, TheSizesTheLicenceDecides) {
    const FormGeometry g;
    EXPECT_EQ(minimumFormHeightWithLicense(g), 1 + 272 + 2 + 103 + 4 + 63 + 20);
    EXPECT_EQ(clientHeightWithoutLicense(g), 340);
}

TEST(FormGeometry, TheFinalLayoutFitsWhatIsShown) {
    struct Case {
        int licenseHeight;
        bool licenseShown;
        int clientHeight;
    };
    const Case cases[] = {
        {103, true, 445},   // preview, 2, viewer, 4, strip
        {143, true, 485},   // a viewer the user made taller
        {103, false, 338},  // preview, 2, strip: the viewer's height does not count
        {0, true, 342},     // an empty viewer still keeps its gap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.licenseHeight);
        FormGeometry g;
        g.licenseHeight = c.licenseHeight;
        EXPECT_EQ(fittedClientHeight(g, c.licenseShown), c.clientHeight);
    }
}

TEST(FormGeometry, TheViewerFillsTheSpaceBetweenPreviewAndStrip) {
    const FormGeometry g;
    EXPECT_EQ(licenseViewerTop(g), 275);
    struct Case {
        int buttonPanelTop;
        int viewerHeight;
    };
    const Case cases[] = {
        {382, 103},  // the strip where the final layout puts it with a licence
        {422, 143},  // the form 40 pixels taller
        {279, 0},    // the strip at the viewer's top plus its gap
        {275, -4},   // no licence: the hidden viewer gets what is left, less than nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttonPanelTop);
        EXPECT_EQ(licenseViewerHeight(g, c.buttonPanelTop), c.viewerHeight);
    }
}

TEST(FormGeometry, CancelKeepsToTheRightEdgeAndInstallToItsLeft) {
    struct Case {
        int panelWidth;
        int installWidth;
        int cancelLeft;
        int installLeft;
    };
    const Case cases[] = {
        {480, 115, 399, 278},  // "Accept and Install"
        {480, 80, 399, 313},   // "Install"
        {81, 80, 0, -86},      // a strip as wide as Cancel and its margin: Install falls off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panelWidth);
        SCOPED_TRACE(c.installWidth);
        const ButtonLefts lefts = buttonLefts(c.panelWidth, 80, c.installWidth);
        EXPECT_EQ(lefts.cancel, c.cancelLeft);
        EXPECT_EQ(lefts.install, c.installLeft);
    }
}

}  // namespace
