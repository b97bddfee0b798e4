// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/tls/TestCertificates.h"

#include <cstdio>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace mervosk::testsupport {
namespace {

// Turns any failed OpenSSL step into std::runtime_error with a "test certificate:" prefix.
void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test certificate: ") + what);
    }
}

EVP_PKEY* newKey() {
    // Every key, the CA's and each issued one, is a fresh P-256 EC key.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    check(key != nullptr, "key generation failed");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context links issuer and subject so that values such as "hash" can be computed. With no
    // config database, every value must be written out in full.
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    check(extension != nullptr, "extension");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `key`, signed by `issuerKey` as `issuer` (itself when null).
X509* newCertificate(const std::string& commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                     long notBeforeDays, long notAfterDays, bool authority, const std::string& subjectAltName) {
    // The serial is shared by every certificate in the process and pre-incremented, so the first
    // certificate gets 2.
    static long serial = 1;
    X509* cert = X509_new();
    // Version value 2 encodes X.509 v3, which the extensions below require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), ++serial);
    // Day offsets count from now and are converted to seconds: -1 and 30 make a certificate valid
    // from a day ago until thirty days ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert), notBeforeDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), notAfterDays * 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                               -1, 0);
    // With no issuer, the certificate names itself as issuer and is self-signed.
    X509_set_issuer_name(cert, issuer != nullptr ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer != nullptr ? issuer : cert;
    // An authority gets a critical CA:TRUE and certificate-signing key usage; a leaf gets CA:FALSE
    // and the usages for a TLS server key.
    addExtension(cert, signer, NID_basic_constraints, authority ? "critical,CA:TRUE" : "CA:FALSE");
    addExtension(cert, signer, NID_key_usage,
                 authority ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,keyEncipherment");
    addExtension(cert, signer, NID_subject_key_identifier, "hash");
    if (!subjectAltName.empty()) {
        addExtension(cert, signer, NID_subject_alt_name, subjectAltName);
        addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    }
    // The certificate is signed with SHA-256 by the issuer's key, or by its own key when
    // self-signed.
    check(X509_sign(cert, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0, "signing failed");
    return cert;
}

// Writes the certificate when `cert` is given, otherwise the private key, unencrypted.
void writePem(const std::filesystem::path& file, X509* cert, EVP_PKEY* key) {
    std::FILE* out = std::fopen(file.c_str(), "w");
    check(out != nullptr, "cannot write");
    const bool ok = cert != nullptr ? PEM_write_X509(out, cert) == 1
                                    : PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // The file is closed before the check, so a failed write does not leave it open.
    std::fclose(out);
    check(ok, "PEM writing failed");
}

}  // namespace

class TestCertificates::Impl {
public:
    std::filesystem::path folder;
    std::filesystem::path caFile;
    EVP_PKEY* caKey = nullptr;
    X509* caCert = nullptr;

    // Impl owns the CA key and certificate. Keys and certificates made by issue() are freed inside
    // issue().
    ~Impl() {
        X509_free(caCert);
        EVP_PKEY_free(caKey);
    }
};

TestCertificates::TestCertificates(std::filesystem::path folder) : m_impl(std::make_unique<Impl>()) {
    m_impl->folder = std::move(folder);
    m_impl->caKey = newKey();
    // The CA is valid from a day ago for thirty days and has no subject alternative name.
    m_impl->caCert = newCertificate("Mervosk Test CA", m_impl->caKey, nullptr, nullptr, -1, 30, true, "");
    m_impl->caFile = m_impl->folder / "test-ca.pem";
    writePem(m_impl->caFile, m_impl->caCert, nullptr);
}

TestCertificates::~TestCertificates() = default;

const std::filesystem::path& TestCertificates::caFile() const {
    return m_impl->caFile;
}

CertificateFiles TestCertificates::issue(const std::string& name, const std::string& subjectAltName, int notBeforeDays,
                                         int notAfterDays, bool selfSigned) {
    EVP_PKEY* key = newKey();
    // A self-signed certificate does not involve the CA at all, so it will not chain to caFile().
    X509* cert = selfSigned
                     ? newCertificate(name, key, nullptr, nullptr, notBeforeDays, notAfterDays, false, subjectAltName)
                     : newCertificate(name, key, m_impl->caCert, m_impl->caKey, notBeforeDays, notAfterDays, false,
                                      subjectAltName);
    // Files are named after `name` inside the folder, so issuing the same name again overwrites
    // them.
    const CertificateFiles files{m_impl->folder / (name + ".pem"), m_impl->folder / (name + ".key")};
    writePem(files.certificate, cert, nullptr);
    writePem(files.key, nullptr, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return files;
}

}  // namespace mervosk::testsupport
