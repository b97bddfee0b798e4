// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mervosk::submission {

/// One row of the template list as a run read it.
struct ListedTemplate {
    std::optional<std::int64_t> id;   ///< the store row's id, when it is a whole number
    std::optional<std::string> text;  ///< p_url; none when it could not be read
    /// Why the row fails before any request (a Null template, one no longer in the store); null otherwise.
    std::exception_ptr failure{};
    /// An address requested as it stands, nothing formed in it (a recheck's recorded one); none: formed from `text`.
    std::optional<std::string> address{};
};

/// The order a run walks its templates in, when it is not the store's: given every template of the list in
/// the store's order, the positions to walk, in run order. It may add templates at the end of the list
/// (those that fail as missing, say) to walk them too. Called once, on the run's thread, before any row.
using TemplateOrder = std::function<std::vector<std::size_t>(std::vector<ListedTemplate>& list)>;

}  // namespace mervosk::submission
