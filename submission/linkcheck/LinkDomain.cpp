// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/LinkDomain.h"

#include <utility>

#include "submission/linkcheck/AddressHost.h"
#include "submission/linkcheck/HostName.h"

namespace mervosk::submission {

// The typed text is stripped to its host, which is then put in comparable form. A refusal at
// either step gives nothing.
std::optional<LinkDomain> LinkDomain::fromTyped(std::string_view typed) {
    std::optional<std::string> name = comparableHost(hostOfTypedDomain(typed));
    if (!name) {
        return std::nullopt;
    }
    return LinkDomain(std::move(*name));
}

// The text forms start with the comparable name. The Unicode form is added only when it differs,
// which happens only for an A-label that decodes.
LinkDomain::LinkDomain(std::string name) : m_name(std::move(name)), m_textForms{m_name} {
    std::string unicode = unicodeHost(m_name);
    if (unicode != m_name) {
        m_textForms.push_back(std::move(unicode));
    }
}

bool LinkDomain::mayBeIn(std::string_view address) const {
    for (const char c : address) {
        // A non-ASCII byte, a '%', a tab or a line break could hide a form of the name. The answer
        // is then true without searching.
        if (static_cast<unsigned char>(c) >= 0x80 || c == '%' || c == '\t' || c == '\n' || c == '\r') {
            return true;
        }
    }
    // The comparable name is lower-case ASCII; the address may be in any case.
    const std::string_view name = m_name;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t at = 0; at + name.size() <= address.size(); ++at) {
        std::size_t i = 0;
        while (i < name.size() && lower(address[at + i]) == name[i]) {
            ++i;
        }
        if (i == name.size()) {
            return true;
        }
    }
    return false;
}

bool LinkDomain::matchesHost(std::string_view host) const {
    const std::optional<std::string> comparable = comparableHost(host);
    return comparable && *comparable == m_name;
}

}  // namespace mervosk::submission
