// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>

namespace mervosk::html {

/// The iconv name for a charset label as pages and servers write it ("gb2312", "UTF8", "x-sjis"), following
/// what browsers decode each label as: gb2312 and gbk as GB18030, big5 as Big5-HKSCS, iso-8859-1 and
/// us-ascii as windows-1252. Empty for a label no browser knows.
std::string iconvNameOfLabel(std::string_view label);

/// The charset parameter of a Content-Type value ("text/html; charset=GBK" gives "GBK"), quotes removed;
/// empty when there is none.
std::string charsetOfContentType(std::string_view contentType);

/// The charset named in the content of <meta http-equiv="content-type"> ("text/html; charset=gb2312"),
/// as browsers find it; empty when there is none.
std::string charsetOfMetaContent(std::string_view content);

}  // namespace mervosk::html
