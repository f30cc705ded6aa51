// The installer form's layout sums: how high the form is with and without a licence, where the
// licence viewer lies between the preview and the button strip, and where the two buttons sit
// at the strip's right edge. Plain integers, tested natively; the form measures its controls,
// asks these and applies the answers.
#pragma once

struct FormGeometry {
    int contentTop = 1;
    int contentHeight = 272;
    int licenseHeight = 103;  // the licence viewer's height
    int buttonPanelHeight = 63;
};

inline constexpr int kFormWidth = 490;
inline constexpr int kContentWidth = 482;
// The gap below the preview, and the one above the strip when the licence is shown.
inline constexpr int kGapBelowContent = 2;
inline constexpr int kGapAboveButtons = 4;
// The gap between the two buttons, and the one between Cancel and the strip's right edge.
inline constexpr int kButtonGap = 6;
inline constexpr int kButtonRightMargin = 1;

// A sizeable form with a licence is never lower than this (outer height): the viewer shows
// whole at its first height.
int minimumFormHeightWithLicense(const FormGeometry& g);
// The client height of the form without a licence until its final layout: preview and strip,
// with a gap of 2 + 2 between them.
int clientHeightWithoutLicense(const FormGeometry& g);
// The client height the final layout gives: preview, one gap, the viewer and its gap when the
// licence is shown, and the strip.
int fittedClientHeight(const FormGeometry& g, bool licenseShown);

// The viewer fills what lies between the preview and the strip, whether or not it is shown.
int licenseViewerTop(const FormGeometry& g);
int licenseViewerHeight(const FormGeometry& g, int buttonPanelTop);

// Cancel keeps its distance to the strip's right edge, Install sits at its left.
struct ButtonLefts {
    int cancel = 0;
    int install = 0;
};
ButtonLefts buttonLefts(int panelWidth, int cancelWidth, int installWidth);
