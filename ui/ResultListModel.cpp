// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "ui/ResultListModel.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "ui/ReasonText.h"
#include "ui/VerdictText.h"

namespace mervosk::ui {

// `background` may be null; data() then gives no background colour for any row.
ResultListModel::ResultListModel(RowBackground background, QObject* parent)
    : QAbstractTableModel(parent), m_background(background) {}

namespace {

// Big enough for hundreds of addresses, small enough that a new block costs nothing noticeable.
constexpr std::size_t kTextBlockSize = 64 * 1024;

// A failure's texts, one after another, each after its length; nothing at all when every one is empty,
// as for most rows. A verdict's texts are packed the same way.
void appendText(std::string& out, const std::string& text) {
    // Each text becomes four length bytes in the machine's byte order followed by its bytes, so
    // "abc" takes 7 bytes.
    const auto size = static_cast<std::uint32_t>(text.size());
    char bytes[sizeof size];
    std::memcpy(bytes, &size, sizeof size);
    out.append(bytes, sizeof size).append(text);
}

std::string packFailureTexts(const http::Failure& failure) {
    // An empty result is the sign that every text is empty, and unpackFailureTexts reads nothing
    // from it; redirects alone are enough to make the packing non-empty.
    if (failure.location.empty() && failure.scheme.empty() && failure.file.empty() && failure.detail.empty() &&
        failure.proxy.empty() && failure.redirects.empty()) {
        return {};
    }
    std::string out;
    for (const std::string* text :
         {&failure.location, &failure.scheme, &failure.file, &failure.detail, &failure.proxy}) {
        appendText(out, *text);
    }
    for (const std::string& address : failure.redirects) {
        appendText(out, address);
    }
    return out;
}

std::string takeText(std::string_view& packed) {
    std::uint32_t size = 0;
    // memcpy reads the length without assuming the packed bytes are aligned for a uint32.
    std::memcpy(&size, packed.data(), sizeof size);
    std::string text(packed.substr(sizeof size, size));
    // Advances the view past the length and the text, so the next call reads the following text.
    packed.remove_prefix(sizeof size + text.size());
    return text;
}

void unpackFailureTexts(std::string_view packed, http::Failure& failure) {
    const auto take = [&packed] { return takeText(packed); };
    // Nothing was packed: the failure keeps its default, empty texts.
    if (packed.empty()) {
        return;
    }
    failure.location = take();
    failure.scheme = take();
    failure.file = take();
    failure.detail = take();
    failure.proxy = take();
    // Whatever follows the five fixed texts is the list of redirects, one text each.
    while (!packed.empty()) {
        failure.redirects.push_back(take());
    }
}

// Most verdicts name no link and no fault: nothing to keep for them.
std::string packLinkTexts(const submission::LinkVerdict& verdict) {
    // The texts go in the order href, rel, failure, and then the canonical address only when there
    // is one; Entry::canonical records whether that fourth text is there.
    if (verdict.linkHref.empty() && verdict.linkRel.empty() && verdict.failure.empty() && !verdict.canonical) {
        return {};
    }
    std::string out;
    for (const std::string* text : {&verdict.linkHref, &verdict.linkRel, &verdict.failure}) {
        appendText(out, *text);
    }
    if (verdict.canonical) {
        appendText(out, *verdict.canonical);
    }
    return out;
}

// The length of the verdict's texts (three, or four with the canonical address) at the start of `details`.
std::size_t linkTextsSize(std::string_view details, bool canonical) {
    // Measures by reading the texts and seeing how far the view moved: with href "a" and empty rel
    // and failure, this gives 5 + 4 + 4 = 13 bytes.
    const std::size_t whole = details.size();
    for (int i = 0; i < (canonical ? 4 : 3); ++i) {
        takeText(details);
    }
    return whole - details.size();
}

}  // namespace

void ResultListModel::storeTexts(Entry& entry, std::string_view url, std::string_view reason,
                                 std::string_view details) {
    const std::size_t size = url.size() + reason.size() + details.size();
    // A row's texts never span two blocks, and a block is never appended past its reserved
    // capacity, so appending never reallocates it and the offsets kept in earlier entries stay
    // valid.
    if (m_textBlocks.empty() || m_textBlocks.back().size() + size > m_textBlocks.back().capacity()) {
        // A row larger than 64 KiB gets a block of exactly its own size; the rest of the previous
        // block is left unused.
        m_textBlocks.emplace_back().reserve(std::max(kTextBlockSize, size));
    }
    std::string& block = m_textBlocks.back();
    // The block index and the offset within it locate the row's texts; the sizes already stored in
    // the entry split them into address, reason and details.
    entry.block = static_cast<std::uint32_t>(m_textBlocks.size() - 1);
    entry.offset = static_cast<std::uint32_t>(block.size());
    block.append(url);
    block.append(reason);
    block.append(details);
}

void ResultListModel::showLinkColumn() {
    if (m_linkColumn) {
        return;
    }
    // Views are told about the new column (LinkColumn, 3), and columnCount() grows from 3 to 4
    // between these calls.
    beginInsertColumns({}, LinkColumn, LinkColumn);
    m_linkColumn = true;
    endInsertColumns();
}

void ResultListModel::appendRows(const std::vector<submission::ResultRow>& rows) {
    if (rows.empty()) {
        return;
    }
    // The column is added before the rows are inserted, so views already have the link column when
    // the new rows arrive.
    if (std::any_of(rows.begin(), rows.end(), [](const submission::ResultRow& row) { return row.link.has_value(); })) {
        showLinkColumn();
    }
    const int first = rowCount();
    // With 10 rows present and 3 appended, this announces rows 10 to 12.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    for (const submission::ResultRow& row : rows) {
        // An address of gigabytes is cut rather than overflow the offsets.
        constexpr std::size_t maxPiece = std::numeric_limits<std::uint32_t>::max() / 4;
        const std::string_view url = std::string_view(row.url).substr(0, maxPiece);
        const std::string_view reason = std::string_view(row.reason).substr(0, maxPiece);
        std::string failureTexts = packFailureTexts(row.failure);
        if (failureTexts.size() > maxPiece) {
            failureTexts.clear();  // the words lose their details rather than overflow the offsets
        }
        std::string details = row.link ? packLinkTexts(*row.link) : std::string();
        if (details.size() > maxPiece) {
            details.clear();  // likewise for the verdict: its word stays, its texts go
        }
        // The canonical bit is set only when the verdict's texts were kept, so linkOf never reads
        // a fourth text that was cleared.
        const bool canonical = !details.empty() && row.link->canonical.has_value();
        const bool linkTexts = !details.empty();
        // The verdict's texts come first and the failure's texts after; failureOf skips the first
        // part by measuring it with linkTextsSize.
        details += failureTexts;
        Entry entry{0,
                    0,
                    static_cast<std::uint32_t>(url.size()),
                    static_cast<std::uint32_t>(reason.size()),
                    static_cast<std::uint32_t>(details.size()),
                    row.sequence,
                    static_cast<std::uint16_t>(std::clamp(row.failure.status, 0, 0xFFFF)),
                    row.failure.kind,
                    row.status == submission::kStatusSuccess,
                    static_cast<std::uint8_t>(row.link ? 1 + static_cast<int>(row.link->kind) : 0),
                    row.link && row.link->noindex,
                    row.link && row.link->robotsDisallowed,
                    row.link && row.link->robotsUnread,
                    canonical,
                    linkTexts};
        storeTexts(entry, url, reason, details);
        if (!row.notice.empty()) {
            // The notice is keyed by the position the row is about to take, which is the entry
            // count before push_back.
            m_notices.emplace(static_cast<int>(m_entries.size()), QString::fromStdString(row.notice));
        }
        m_entries.push_back(entry);
        if (row.link && row.link->kind == submission::LinkVerdict::Kind::Link) {
            ++m_linkedRows;
        }
    }
    endInsertRows();
}

// An out-of-range position gives nullptr, and the public accessors turn that into an empty string,
// false, no verdict or a default Failure.
const ResultListModel::Entry* ResultListModel::entry(int position) const {
    if (position < 0 || position >= rowCount()) {
        return nullptr;
    }
    return &m_entries[static_cast<std::size_t>(position)];
}

// `from` is counted from the start of the row's texts: 0 for the address, urlSize for the reason.
QString ResultListModel::text(const Entry& entry, std::uint32_t from, std::uint32_t size) const {
    const std::string& block = m_textBlocks[entry.block];
    return QString::fromUtf8(block.data() + entry.offset + from, static_cast<qsizetype>(size));
}

QString ResultListModel::url(int position) const {
    const Entry* e = entry(position);
    return e != nullptr ? text(*e, 0, e->urlSize) : QString();
}

bool ResultListModel::succeeded(int position) const {
    const Entry* e = entry(position);
    return e != nullptr && e->success;
}

QString ResultListModel::reason(int position) const {
    const Entry* e = entry(position);
    return e != nullptr ? text(*e, e->urlSize, e->reasonSize) : QString();
}

std::string_view ResultListModel::details(const Entry& entry) const {
    return std::string_view(m_textBlocks[entry.block])
        .substr(entry.offset + entry.urlSize + entry.reasonSize, entry.detailsSize);
}

http::Failure ResultListModel::failureOf(const Entry& entry) const {
    // Kind and status come from the entry's fixed fields; the texts are unpacked from the details.
    http::Failure failure{.kind = entry.kind, .status = entry.status};
    std::string_view texts = details(entry);
    if (entry.linkTexts) {
        texts.remove_prefix(linkTextsSize(texts, entry.canonical));
    }
    unpackFailureTexts(texts, failure);
    return failure;
}

std::optional<submission::LinkVerdict> ResultListModel::linkOf(const Entry& entry) const {
    if (entry.link == 0) {
        return std::nullopt;
    }
    submission::LinkVerdict verdict;
    verdict.kind = static_cast<submission::LinkVerdict::Kind>(entry.link - 1);
    verdict.noindex = entry.noindex;
    verdict.robotsDisallowed = entry.robots;
    verdict.robotsUnread = entry.robotsUnread;
    // Without kept texts, the verdict has empty href, rel and failure texts and no canonical
    // address.
    if (entry.linkTexts) {
        std::string_view texts = details(entry);
        verdict.linkHref = takeText(texts);
        verdict.linkRel = takeText(texts);
        verdict.failure = takeText(texts);
        if (entry.canonical) {
            verdict.canonical = takeText(texts);
        }
    }
    return verdict;
}

std::optional<submission::LinkVerdict> ResultListModel::link(int position) const {
    const Entry* e = entry(position);
    return e != nullptr ? linkOf(*e) : std::nullopt;
}

http::Failure ResultListModel::failure(int position) const {
    const Entry* e = entry(position);
    return e != nullptr ? failureOf(*e) : http::Failure{};
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows, and no item has children.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : (m_linkColumn ? LinkColumn + 1 : LinkColumn);
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    const Entry* e = index.isValid() ? entry(index.row()) : nullptr;
    if (e == nullptr) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            switch (index.column()) {
                case SequenceColumn: {
                    // An edit made in place replaces the stored number for display and editing,
                    // and so also in the CSV export.
                    const auto edited = m_editedSequences.find(index.row());
                    return edited != m_editedSequences.end() ? edited->second : QString::number(e->sequence);
                }
                case UrlColumn:
                    return text(*e, 0, e->urlSize);
                case StatusColumn:
                    return QString::fromUtf8(e->success ? submission::kStatusSuccess : submission::kStatusFailure);
                case LinkColumn: {
                    const auto verdict = linkOf(*e);
                    return verdict ? verdictCellText(*verdict) : QString();
                }
                default:
                    return {};
            }
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            // The status column answers only the tooltip role; its accessible description falls
            // through the checks below and is empty. The link column answers both roles.
            if (index.column() == StatusColumn && role == Qt::ToolTipRole) {
                const QString outcome = outcomeTooltip(e->success, text(*e, e->urlSize, e->reasonSize), failureOf(*e));
                const auto notice = m_notices.find(index.row());
                return notice == m_notices.end() ? outcome : outcome + QLatin1Char('\n') + notice->second;
            }
            if (index.column() == LinkColumn) {
                const auto verdict = linkOf(*e);
                return verdict ? verdictTooltip(*verdict) : QVariant();
            }
            // The cell may show the address elided.
            if (index.column() == UrlColumn && role == Qt::ToolTipRole) {
                return text(*e, 0, e->urlSize);
            }
            return {};
        case Qt::BackgroundRole:
            if (m_background != nullptr) {
                // The callback decides by position alone, so a colour follows the row's place in
                // the list.
                if (const auto colour = m_background(index.row())) {
                    return *colour;
                }
            }
            return {};
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
    }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case SequenceColumn:
            return QStringLiteral("序号");
        case UrlColumn:
            return QStringLiteral("网址");
        case StatusColumn:
            return QStringLiteral("状态");
        case LinkColumn:
            // Before showLinkColumn, the fourth section has no header text.
            return m_linkColumn ? QStringLiteral("外链") : QVariant();
        default:
            return {};
    }
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only the sequence number may be edited; every other cell is read-only.
    if (index.column() == SequenceColumn) {
        result |= Qt::ItemIsEditable;
    }
    return result;
}

bool ResultListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Any other role, column or row is refused, and nothing is stored.
    if (role != Qt::EditRole || !index.isValid() || index.column() != SequenceColumn || entry(index.row()) == nullptr) {
        return false;
    }
    // Keyed by position and kept as the text given, with no check that it is a number; the stored
    // sequence is never changed.
    m_editedSequences[index.row()] = value.toString();
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

}  // namespace mervosk::ui
