// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// The ledger table sorted by its columns and searched by address, as the links window's header and search box
// use it.
#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QTest>
#include <string>
#include <vector>

#include "tests/ui/GuiTestMain.h"
#include "ui/LedgerModel.h"
#include "ui/LedgerOrder.h"

using mervosk::history::LedgerEntry;
using mervosk::history::LedgerState;
using mervosk::ui::LedgerModel;

namespace {

// Every page gets the same verdict and last-check time; only its state, address, first-link time
// and counts vary.
LedgerEntry page(LedgerState state, std::string url, std::string firstLinked, std::int64_t linked,
                 std::int64_t checked) {
    LedgerEntry entry;
    entry.state = state;
    entry.url = std::move(url);
    entry.verdict = "有链接";
    entry.firstLinkedUtc = std::move(firstLinked);
    entry.lastCheckedUtc = "2026-05-03T10:00:00.000Z";
    entry.linkedCount = linked;
    entry.checkedCount = checked;
    return entry;
}

// In the text order the history hands them over.
std::vector<LedgerEntry> sampleLedger() {
    // As given, the list is not naturally ordered, so each sort in the tests has something to
    // move.
    return {
        page(LedgerState::Present, "http://a.test/p/1", "2026-05-02T10:00:00.000Z", 2, 2),
        page(LedgerState::Lost, "http://a.test/p/10", "2025-12-31T23:59:59.000Z", 1, 4),
        page(LedgerState::New, "http://a.test/p/100", "2026-05-03T10:00:00.000Z", 1, 1),
        page(LedgerState::Unknown, "http://A.test/p/2", "2026-05-01T10:00:00.000Z", 3, 4),
        page(LedgerState::Present, "http://b.test/p/9", "2026-04-01T10:00:00.000Z", 4, 4),
    };
}

QStringList urlsShown(const LedgerModel& model) {
    QStringList urls;
    for (int row = 0; row < model.rowCount(); ++row) {
        // Reads URLs through entry() rather than display text, so the raw address is compared.
        urls << QString::fromStdString(model.entry(row)->url);
    }
    return urls;
}

}  // namespace

class LedgerSortTest : public QObject {
    Q_OBJECT

private slots:
    void addressesCompareAsPeopleReadThem_data() {
        QTest::addColumn<QString>("smaller");
        QTest::addColumn<QString>("larger");
        // Digit runs compare by value: 2 < 10, 99 < 100, and 007 counts as 7 < 10.
        QTest::addRow("numbers by value") << "p/2"
                                          << "p/10";
        QTest::addRow("longer numbers") << "p/99"
                                        << "p/100";
        QTest::addRow("leading zeros") << "p/007"
                                       << "p/10";
        // Letters compare without case: a < B even though "B" comes before "a" in byte order.
        QTest::addRow("letters without case") << "a.test/Z"
                                              << "B.test/a";
        QTest::addRow("a prefix first") << "p/1"
                                        << "p/1/x";
        QTest::addRow("numbers inside") << "s2.test/x"
                                        << "s10.test/a";
    }

    void addressesCompareAsPeopleReadThem() {
        QFETCH(QString, smaller);
        QFETCH(QString, larger);
        // The three checks together show the comparison is asymmetric and irreflexive, as
        // std::sort requires.
        QVERIFY(mervosk::ui::naturalLess(smaller.toStdString(), larger.toStdString()));
        QVERIFY(!mervosk::ui::naturalLess(larger.toStdString(), smaller.toStdString()));
        QVERIFY(!mervosk::ui::naturalLess(smaller.toStdString(), smaller.toStdString()));
    }

    void everyColumnSortsByWhatItMeans_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("urls");
        const QString p1 = "http://a.test/p/1";
        const QString p2 = "http://A.test/p/2";
        const QString p10 = "http://a.test/p/10";
        const QString p100 = "http://a.test/p/100";
        const QString b9 = "http://b.test/p/9";
        // Column -1 means no sort, and the rows keep the order they were given.
        QTest::addRow("as given") << -1 << int(Qt::AscendingOrder) << QStringList{p1, p10, p100, p2, b9};
        // A.test/p/2 falls between p/1 and p/10 because case is ignored and 2 < 10.
        QTest::addRow("address") << int(LedgerModel::UrlColumn) << int(Qt::AscendingOrder)
                                 << QStringList{p1, p2, p10, p100, b9};
        QTest::addRow("address down") << int(LedgerModel::UrlColumn) << int(Qt::DescendingOrder)
                                      << QStringList{b9, p100, p10, p2, p1};
        // The filter's order: 新增, 在, 丢失, 未知; within one, by address.
        QTest::addRow("state") << int(LedgerModel::StateColumn) << int(Qt::AscendingOrder)
                               << QStringList{p100, p1, b9, p10, p2};
        // The page first linked in the previous year leads, and p/100, linked at the last check,
        // comes last.
        QTest::addRow("first linked, across a year")
            << int(LedgerModel::FirstLinkedColumn) << int(Qt::AscendingOrder) << QStringList{p10, b9, p2, p1, p100};
        // 4/4 above 2/2 above 1/1, then 3/4, then 1/4.
        QTest::addRow("linked of checked")
            << int(LedgerModel::CountColumn) << int(Qt::DescendingOrder) << QStringList{b9, p1, p100, p2, p10};
    }

    void everyColumnSortsByWhatItMeans() {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, urls);
        LedgerModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries(sampleLedger());
        model.sort(column, static_cast<Qt::SortOrder>(order));
        QCOMPARE(urlsShown(model), urls);
        // The order holds when the ledger is read again.
        model.setEntries(sampleLedger());
        QCOMPARE(urlsShown(model), urls);
    }

    void theSearchKeepsThePagesWhoseAddressHoldsItInAnyCase() {
        LedgerModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries(sampleLedger());
        model.sort(LedgerModel::UrlColumn, Qt::AscendingOrder);
        // The search is a case-insensitive substring match. It keeps p/1, p/10 and p/100, but not
        // A.test/p/2 or b.test.
        model.setAddressFilter(QStringLiteral("A.TEST/P/1"));
        QCOMPARE(urlsShown(model), (QStringList{"http://a.test/p/1", "http://a.test/p/10", "http://a.test/p/100"}));
        QVERIFY(model.filtered());
        // With the state as well.
        model.setStateFilter(LedgerState::Lost);
        QCOMPARE(urlsShown(model), QStringList{"http://a.test/p/10"});
        model.setStateFilter(std::nullopt);
        model.setAddressFilter(QStringLiteral("nowhere"));
        QCOMPARE(model.rowCount(), 0);
        // An empty search clears the address filter, and filtered() turns false.
        model.setAddressFilter({});
        QCOMPARE(model.rowCount(), 5);
        QVERIFY(!model.filtered());
    }

    void aSelectionFollowsItsPagesThroughASort() {
        LedgerModel model;
        model.setEntries(sampleLedger());
        // The selection holds persistent indexes, so this test passes only if the sort moves them
        // along with their rows.
        QItemSelectionModel selection(&model);
        selection.select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);  // p/10
        selection.select(model.index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);  // b.test/p/9
        model.sort(LedgerModel::UrlColumn, Qt::DescendingOrder);
        QStringList selected;
        for (const QModelIndex& row : selection.selectedRows()) {
            selected << QString::fromStdString(model.entry(row.row())->url);
        }
        // Sorted, because selectedRows gives no particular order.
        selected.sort();
        QCOMPARE(selected, (QStringList{"http://a.test/p/10", "http://b.test/p/9"}));
    }
};

int main(int argc, char** argv) {
    // Same runner again, with this file's test object.
    return mervosk::testsupport::runGuiTests(argc, argv, {[] { return new LedgerSortTest; }});
}

#include "LedgerSortTest.moc"
