// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace mervosk::testsupport {

/// A certificate and its private key as PEM files.
struct CertificateFiles {
    std::filesystem::path certificate;
    std::filesystem::path key;
};

/// A test certificate authority made afresh in `folder` (nothing of it is kept anywhere else), and the
/// server certificates it signs. The authority's certificate is `caFile()`, to be trusted by a client.
class TestCertificates {
public:
    explicit TestCertificates(std::filesystem::path folder);
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    const std::filesystem::path& caFile() const;

    /// A server certificate for `subjectAltName` ("IP:127.0.0.1", "DNS:localhost"), valid from
    /// `notBeforeDays` to `notAfterDays` from now, signed by this authority or, with `selfSigned`, by itself.
    CertificateFiles issue(const std::string& name, const std::string& subjectAltName, int notBeforeDays = -1,
                           int notAfterDays = 30, bool selfSigned = false);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace mervosk::testsupport
