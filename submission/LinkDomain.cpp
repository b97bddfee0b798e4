// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/LinkDomain.h"

#include <utility>

#include "submission/AddressHost.h"
#include "submission/HostName.h"

namespace mervosk::submission {

std::optional<LinkDomain> LinkDomain::fromTyped(std::string_view typed) {
    // The typed domain goes through comparableHost, as every later host does in matchesHost, so
    // both sides compare in one form. A text with no usable host gives no LinkDomain.
    std::optional<std::string> name = comparableHost(hostOfTypedDomain(typed));
    if (!name) {
        return std::nullopt;
    }
    return LinkDomain(std::move(*name));
}

// The comparable name comes first. The Unicode form is added only when it differs, so a name equal
// to its Unicode form is listed once.
LinkDomain::LinkDomain(std::string name) : m_name(std::move(name)), m_textForms{m_name} {
    std::string unicode = unicodeHost(m_name);
    if (unicode != m_name) {
        m_textForms.push_back(std::move(unicode));
    }
}

bool LinkDomain::matchesHost(std::string_view host) const {
    const std::optional<std::string> comparable = comparableHost(host);
    return comparable && *comparable == m_name;
}

}  // namespace mervosk::submission
