// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mervosk::submission {

/// The domain a page check looks for, taken from the text the user typed (the request itself still uses
/// the text as typed). Hosts compare in the form comparableHost() gives: without regard to case, "www." on
/// either side aside, an internationalised name in its Unicode and its A-label form alike.
class LinkDomain {
public:
    /// The domain in `typed` ("  http://www.Example.com:8080/a/ " gives example.com); nothing when no host
    /// name is left or IDNA refuses it.
    static std::optional<LinkDomain> fromTyped(std::string_view typed);

    /// Whether a link's host, as written, is the domain.
    bool matchesHost(std::string_view host) const;
    /// Whether an address may lead to the domain at all: false only when no form of its name stands in it
    /// and nothing in it could hide one (a percent-escape, a line break, a non-ASCII character). Cheap, for
    /// the many links of a page that lead elsewhere.
    bool mayBeIn(std::string_view address) const;

    /// The domain in comparable form ("example.com", "xn--fsqu00a.xn--fiqs8s").
    const std::string& name() const { return m_name; }
    /// The ways the domain may stand in a page's text, lower case: its comparable form and, for an
    /// internationalised one, its Unicode form.
    const std::vector<std::string>& textForms() const { return m_textForms; }

private:
    explicit LinkDomain(std::string name);

    std::string m_name;
    std::vector<std::string> m_textForms;
};

}  // namespace mervosk::submission
