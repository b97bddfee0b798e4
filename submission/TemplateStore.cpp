// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/TemplateStore.h"

#include <atomic>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/db/DbError.h"
#include "platform/db/OpenDatabase.h"
#include "platform/db/PathText.h"
#include "platform/db/RowCountCheck.h"
#include "platform/db/TableSnapshot.h"
#include "platform/os/ExecutableDir.h"

namespace mervosk::submission {
namespace {

constexpr std::string_view templateTable = "seo_url";
constexpr std::string_view sortColumn = "id";
constexpr std::string_view templateColumn = "p_url";
constexpr const char* storeFileName = "db1.mdb";

}  // namespace

// The store keeps no file open between runs: every template list opens the file afresh, so a run sees
// rows another program added, even one that replaced the whole file, and nobody is ever locked out.
class TemplateStore::Impl {
public:
    explicit Impl(std::filesystem::path file) : m_file(std::move(file)) {}

    const std::filesystem::path& file() const { return m_file; }
    bool isOpen() const { return m_open; }

    void open() {
        guarded([&] { db::openDatabase(m_file); });
        m_open = true;
    }

    void openTemplateList() {
        m_list.reset();
        guarded([&] {
            auto database = db::openDatabase(m_file);
            m_open = true;
            m_list.emplace(database->readTableDescending(templateTable, sortColumn));
        });
        m_templateColumn = m_list->findColumn(templateColumn);
        m_idColumn = m_list->findColumn(sortColumn);
        m_position = 0;
        if (const auto warning = db::rowCountWarning(m_file, templateTable, *m_list); warning && m_warningSink) {
            m_warningSink(*warning);
        }
    }

    void setWarningSink(WarningSink sink) { m_warningSink = std::move(sink); }
    const WarningSink& warningSink() const { return m_warningSink; }
    void markOpen(bool open) { m_open = open; }

    std::int64_t count() const { return static_cast<std::int64_t>(list().rowCount()); }

    bool atEnd() const { return m_position >= list().rowCount(); }

    std::string currentTemplate() const {
        const db::TableSnapshot& rows = list();
        if (m_position >= rows.rowCount()) {
            throw StoreError("数据库 " + fileText() + " 的模板列表已读完，没有当前行");
        }
        if (!m_templateColumn) {
            throw StoreError(db::DbError::noSuchColumn(m_file, templateTable, templateColumn).what());
        }
        const db::ValueView value = rows.at(m_position, *m_templateColumn);
        if (value.isNull()) {
            throw StoreError("数据库 " + fileText() + " 的表 seo_url 第 " + std::to_string(m_position + 1) +
                             " 行的 p_url 为空值 (Null)");
        }
        return value.toText();
    }

    std::optional<std::int64_t> currentId() const {
        const db::TableSnapshot& rows = list();
        if (m_position >= rows.rowCount()) {
            throw StoreError("数据库 " + fileText() + " 的模板列表已读完，没有当前行");
        }
        if (!m_idColumn) {
            return std::nullopt;
        }
        const db::ValueView value = rows.at(m_position, *m_idColumn);
        if (value.kind() == db::ValueView::Kind::Integer) {
            return value.integerValue();
        }
        // Access keeps some ids as doubles; only whole ones in range name a row exactly.
        if (value.kind() == db::ValueView::Kind::Real) {
            const double real = value.realValue();
            if (real == std::floor(real) && real >= -9.2e18 && real <= 9.2e18) {
                return static_cast<std::int64_t>(real);
            }
        }
        return std::nullopt;
    }

    void next() {
        if (atEnd()) {
            throw StoreError("数据库 " + fileText() + " 的模板列表已读完，不能再往下移");
        }
        ++m_position;
    }

    void closeTemplateList() {
        m_list.reset();
        m_templateColumn.reset();
        m_idColumn.reset();
        m_position = 0;
    }

private:
    template <typename Action>
    void guarded(Action action) {
        try {
            action();
        } catch (const db::DbError& e) {
            throw StoreError(e.what());
        } catch (const std::filesystem::filesystem_error& e) {
            throw StoreError("无法读取数据库文件 " + fileText() + "：" + e.code().message());
        }
    }

    const db::TableSnapshot& list() const {
        if (!m_list) {
            throw StoreError("数据库 " + fileText() + " 的模板列表尚未打开");
        }
        return *m_list;
    }

    std::string fileText() const { return db::pathText(m_file); }

    std::filesystem::path m_file;
    // Read by freshCopy() on another thread while a stopped run may still be opening its list.
    std::atomic<bool> m_open{false};
    std::optional<db::TableSnapshot> m_list;
    std::optional<std::size_t> m_templateColumn;
    std::optional<std::size_t> m_idColumn;
    std::size_t m_position = 0;
    WarningSink m_warningSink;
};

TemplateStore::TemplateStore(std::filesystem::path file) : m_impl(std::make_unique<Impl>(std::move(file))) {}

TemplateStore::~TemplateStore() = default;

std::filesystem::path TemplateStore::defaultFile() {
    try {
        return os::executableDir() / storeFileName;
    } catch (const std::exception& e) {
        throw StoreError(std::string("找不到程序所在的文件夹，无法确定数据库文件 db1.mdb 的位置：") + e.what());
    }
}

std::shared_ptr<TemplateStore> TemplateStore::freshCopy() const {
    auto copy = std::make_shared<TemplateStore>(m_impl->file());
    copy->m_impl->setWarningSink(m_impl->warningSink());
    // Nothing is held open between lists, so the copy is as open as this store.
    copy->m_impl->markOpen(m_impl->isOpen());
    return copy;
}

const std::filesystem::path& TemplateStore::file() const {
    return m_impl->file();
}

void TemplateStore::setWarningSink(WarningSink sink) {
    m_impl->setWarningSink(std::move(sink));
}

void TemplateStore::open() {
    m_impl->open();
}

bool TemplateStore::isOpen() const {
    return m_impl->isOpen();
}

void TemplateStore::openTemplateList() {
    m_impl->openTemplateList();
}

std::int64_t TemplateStore::count() const {
    return m_impl->count();
}

bool TemplateStore::atEnd() const {
    return m_impl->atEnd();
}

std::string TemplateStore::currentTemplate() const {
    return m_impl->currentTemplate();
}

std::optional<std::int64_t> TemplateStore::currentId() const {
    return m_impl->currentId();
}

void TemplateStore::next() {
    m_impl->next();
}

void TemplateStore::closeTemplateList() {
    m_impl->closeTemplateList();
}

}  // namespace mervosk::submission
