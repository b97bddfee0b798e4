// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "update/U_download.h"

mervosk::update::TFrm_download* Frm_download = nullptr;

namespace mervosk::update {

TFrm_download::TFrm_download(QWidget* parent) : QWidget(parent) {}

}  // namespace mervosk::update
