// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/Fonts.h"

#include <QStringList>

namespace mervosk::ui {
namespace {

// Every Chinese text must find a font on a desktop that has none of the Windows families.
const QStringList& cjkFallbacks() {
    static const QStringList families{"WenQuanYi Micro Hei", "Noto Sans CJK SC",    "Noto Sans SC",
                                      "Source Han Sans SC",  "Droid Sans Fallback", "AR PL UMing CN"};
    return families;
}

QFont pixelFont(QStringList families, int pixels) {
    families += cjkFallbacks();
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixels);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace

QFont simSun12() {
    return pixelFont({"宋体", "SimSun", "NSimSun"}, 12);
}

QFont msSansSerif11() {
    return pixelFont({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "DejaVu Sans"}, 11);
}

}  // namespace mervosk::ui
