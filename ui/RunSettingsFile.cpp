// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/RunSettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/http/routes/Proxy.h"
#include "platform/http/routes/ProxyFormatError.h"

namespace mervosk::ui {
namespace {

// Every run setting is read from and written to this INI group.
const QString kGroup = QStringLiteral("submit");
// A value is quoted by its beginning only: a line of megabytes must not fill the terminal.
constexpr qsizetype kQuotedCharacters = 40;

// The first kQuotedCharacters characters of `value`, and "…" when there were more.
QString quoted(const QString& value) {
    qsizetype end = 0;
    for (qsizetype characters = 0; end < value.size() && characters < kQuotedCharacters; ++characters) {
        // A surrogate pair counts as one character and is never split; a lone high surrogate at
        // the very end counts as one unit.
        end += value.at(end).isHighSurrogate() && end + 1 < value.size() ? 2 : 1;
    }
    // A value of 50 characters is cut to its first 40 plus "…"; a value of 40 or fewer is returned
    // whole.
    return end < value.size() ? value.left(end) + QStringLiteral("…") : value;
}

// Reads one key of [submit]; the caller's default stands for a missing or unusable value.
class SubmitGroupReader {
public:
    // The warning callback is held by reference, so the reader must not outlive it; `group` only
    // names the group in messages, while the caller's beginGroup chooses the keys.
    SubmitGroupReader(QSettings& settings, QString path, const RunSettingsFile::Warning& warn, QString group = kGroup)
        : m_settings(settings), m_path(std::move(path)), m_warn(warn), m_group(std::move(group)) {}

    // The value's text; none for a missing key, and for a value that is not one text (a list) after a warning.
    std::optional<QString> text(const QString& key, const QString& fallbackText) const {
        // A missing key is not an error: the caller's default is used with no warning.
        if (!m_settings.contains(key)) {
            return std::nullopt;
        }
        const QVariant value = m_settings.value(key);
        // A value written in this process comes back typed; one read from the file, as text.
        if (value.typeId() == QMetaType::QStringList) {
            unreadable(key, value.toStringList().join(QLatin1Char(',')), fallbackText);
            return std::nullopt;
        }
        return value.toString().trimmed();
    }

    bool flag(const QString& key, bool fallback) const {
        const QString fallbackText = fallback ? QStringLiteral("true") : QStringLiteral("false");
        const std::optional<QString> value = text(key, fallbackText);
        if (!value) {
            return fallback;
        }
        // Case is ignored: "TRUE" and "1" give true, "False" and "0" give false; anything else,
        // such as "yes", warns and keeps the default.
        const QString word = value->toLower();
        if (word == QLatin1String("true") || word == QLatin1String("1")) {
            return true;
        }
        if (word == QLatin1String("false") || word == QLatin1String("0")) {
            return false;
        }
        unreadable(key, *value, fallbackText);
        return fallback;
    }

    int number(const QString& key, submission::RunNumber which, int fallback) const {
        const std::optional<QString> value = text(key, QString::number(fallback));
        if (!value) {
            return fallback;
        }
        try {
            // checkedNumber checks the text against the limits of `which`; its error message
            // becomes the reason given in the warning.
            return submission::checkedNumber(which, value->toStdString());
        } catch (const submission::SettingValueError& e) {
            refused(key, *value, QString::fromUtf8(e.what()), QString::number(fallback));
            return fallback;
        }
    }

    // One proxy or a comma-separated list. A proxy that cannot be used is left out with a warning that names
    // its place, never its text: it may hold a password.
    std::vector<std::string> proxies(const std::vector<std::string>& fallback) const {
        const QString key = QStringLiteral("proxies");
        // Only a missing key keeps the default proxies; a key that is present but whose proxies
        // are all unusable, or empty, gives an empty list.
        if (!m_settings.contains(key)) {
            return fallback;
        }
        const QVariant value = m_settings.value(key);
        QStringList parts =
            value.typeId() == QMetaType::QStringList ? value.toStringList() : value.toString().split(QLatin1Char(','));
        std::vector<std::string> taken;
        // Places count only non-empty parts, so in "a,,b" the proxy b is number 2.
        int place = 0;
        for (const QString& part : parts) {
            const QString proxy = part.trimmed();
            if (proxy.isEmpty()) {
                continue;
            }
            ++place;
            try {
                // Parsing only checks the proxy; the trimmed text, not the parsed form, is what is
                // kept.
                http::parseProxy(proxy.toStdString());
                taken.push_back(proxy.toStdString());
            } catch (const http::ProxyFormatError& e) {
                m_warn(QStringLiteral("设置文件 %1：[%2] proxies 的第 %3 个代理%4，不予采用")
                           .arg(m_path, m_group)
                           .arg(place)
                           .arg(QString::fromUtf8(e.what())));
            }
        }
        return taken;
    }

    std::string caFile(const std::string& fallback) const {
        const std::optional<QString> value = text(QStringLiteral("caFile"), QString::fromStdString(fallback));
        if (!value) {
            return fallback;
        }
        // An empty value deliberately clears the certificate file instead of falling back to the
        // default.
        if (value->isEmpty()) {
            return {};
        }
        // A path that cannot be read is quoted in the warning and the default is kept.
        if (!QFileInfo(*value).isReadable()) {
            m_warn(QStringLiteral("设置文件 %1：[submit] caFile 指定的证书文件“%2”无法读取，不予采用")
                       .arg(m_path, quoted(*value)));
            return fallback;
        }
        return value->toStdString();
    }

private:
    void unreadable(const QString& key, const QString& value, const QString& fallbackText) const {
        refused(key, value, QStringLiteral("无法识别"), fallbackText);
    }

    void refused(const QString& key, const QString& value, const QString& why, const QString& fallbackText) const {
        m_warn(QStringLiteral("设置文件 %1：[%2] %3 的值“%4”%5，改用默认值 %6")
                   .arg(m_path, m_group, key, quoted(value), why, fallbackText));
    }

    QSettings& m_settings;
    QString m_path;
    const RunSettingsFile::Warning& m_warn;
    QString m_group;
};

}  // namespace

RunSettingsFile::RunSettingsFile(QString path) : m_path(std::move(path)) {}

QString RunSettingsFile::standardPath() {
    // The file sits in a Mervosk folder under the platform's generic configuration location.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Mervosk/Mervosk.conf");
}

submission::RunSettings RunSettingsFile::load(const submission::RunSettings& defaults, const Warning& warn) const {
    // With no path or no file, the defaults are used silently.
    if (m_path.isEmpty() || !QFileInfo::exists(m_path)) {
        return defaults;
    }
    QSettings file(m_path, QSettings::IniFormat);
    // An unreadable file is reported once, and no key is read from it.
    if (!QFileInfo(m_path).isReadable() || file.status() == QSettings::AccessError) {
        warn(QStringLiteral("设置文件 %1 无法读取，全部使用默认值").arg(m_path));
        return defaults;
    }
    if (file.status() == QSettings::FormatError) {
        warn(QStringLiteral("设置文件 %1 不是设置文件的格式，全部使用默认值").arg(m_path));
        return defaults;
    }
    // Keys are read relative to [submit], so the reader asks for plain names such as "jobs".
    file.beginGroup(kGroup);
    const SubmitGroupReader reader(file, m_path, warn);
    // Starting from the defaults means that every field not read here keeps its default value.
    submission::RunSettings settings = defaults;
    settings.https = reader.flag(QStringLiteral("https"), defaults.https);
    using submission::RunNumber;
    settings.maxRedirects =
        reader.number(QStringLiteral("maxRedirects"), RunNumber::maxRedirects, defaults.maxRedirects);
    settings.jobs = reader.number(QStringLiteral("jobs"), RunNumber::jobs, defaults.jobs);
    settings.timeoutMs = reader.number(QStringLiteral("timeoutMs"), RunNumber::timeoutMs, defaults.timeoutMs);
    settings.rowTimeoutMs =
        reader.number(QStringLiteral("rowTimeoutMs"), RunNumber::rowTimeoutMs, defaults.rowTimeoutMs);
    settings.caFile = reader.caFile(defaults.caFile);
    settings.checkLinks = reader.flag(QStringLiteral("checkLinks"), defaults.checkLinks);
    settings.checkRobots = reader.flag(QStringLiteral("checkRobots"), defaults.checkRobots);
    settings.shuffle = reader.flag(QStringLiteral("shuffle"), defaults.shuffle);
    settings.proxies = reader.proxies(defaults.proxies);
    return settings;
}

bool RunSettingsFile::historyEnabled(const Warning& warn) const {
    if (m_path.isEmpty() || !QFileInfo::exists(m_path)) {
        // Without a settings file, history is on.
        return true;
    }
    // A file that cannot be read has been reported by load() already.
    QSettings file(m_path, QSettings::IniFormat);
    if (!QFileInfo(m_path).isReadable() || file.status() != QSettings::NoError) {
        return true;
    }
    // History's switch lives in its own [history] group, read as the key "enabled" with true as
    // its default.
    file.beginGroup(QStringLiteral("history"));
    return SubmitGroupReader(file, m_path, warn, QStringLiteral("history")).flag(QStringLiteral("enabled"), true);
}

void RunSettingsFile::save(const submission::RunSettings& settings) const {
    // With no path, nothing is saved and no error is raised.
    if (m_path.isEmpty()) {
        return;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // The proxies' passwords stand in it as the user wrote them: only the user may read it. The file is
    // replaced when written, and the new one takes the old one's rights.
    constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // The file is created empty before anything is written, so its rights can be limited before
    // any password reaches it.
    if (!QFileInfo::exists(m_path)) {
        QFile made(m_path);
        if (made.open(QIODevice::WriteOnly)) {
            made.close();
        }
    }
    QFile::setPermissions(m_path, kOwnerOnly);
    QSettings file(m_path, QSettings::IniFormat);
    file.beginGroup(kGroup);
    file.setValue(QStringLiteral("https"), settings.https);
    file.setValue(QStringLiteral("maxRedirects"), settings.maxRedirects);
    file.setValue(QStringLiteral("jobs"), settings.jobs);
    file.setValue(QStringLiteral("timeoutMs"), settings.timeoutMs);
    file.setValue(QStringLiteral("rowTimeoutMs"), settings.rowTimeoutMs);
    file.setValue(QStringLiteral("checkLinks"), settings.checkLinks);
    file.setValue(QStringLiteral("checkRobots"), settings.checkRobots);
    file.setValue(QStringLiteral("shuffle"), settings.shuffle);
    // With no proxies the key is removed, so the next load falls back to the default proxies.
    if (settings.proxies.empty()) {
        file.remove(QStringLiteral("proxies"));
    } else {
        QStringList proxies;
        for (const std::string& proxy : settings.proxies) {
            proxies << QString::fromStdString(proxy);
        }
        // A single proxy is written as plain text and several as a list; the reader accepts both
        // forms.
        file.setValue(QStringLiteral("proxies"), proxies.size() == 1 ? QVariant(proxies.front()) : QVariant(proxies));
    }
    file.endGroup();
    file.sync();
    // The rights are set again after sync, so the file that was just written is also readable by
    // its owner only.
    QFile::setPermissions(m_path, kOwnerOnly);
    // Failure throws with a message for the user; the settings passed in are not changed.
    if (file.status() != QSettings::NoError) {
        throw std::runtime_error(QStringLiteral("设置无法保存到文件 %1；本次运行中仍然有效").arg(m_path).toStdString());
    }
}

}  // namespace mervosk::ui
