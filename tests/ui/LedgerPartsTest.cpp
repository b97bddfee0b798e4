// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <QAbstractItemModelTester>
#include <QColor>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSet>
#include <QTest>
#include <optional>
#include <vector>

#include "tests/support/files/TempFolder.h"
#include "tests/ui/GuiTestMain.h"
#include "ui/LedgerChart.h"
#include "ui/LedgerChartModel.h"
#include "ui/LedgerExport.h"
#include "ui/LedgerModel.h"
#include "ui/LocalTime.h"
#include "ui/ResultExport.h"

using mervosk::history::LedgerEntry;
using mervosk::history::LedgerPoint;
using mervosk::history::LedgerState;
using mervosk::history::LostReason;
using mervosk::ui::LedgerChartModel;
using mervosk::ui::LedgerModel;

namespace {

// The sample has every state once, Lost twice. Fields: state, URL, verdict, first linked, last
// checked, linked count, checked count, optional lost reason, then reason text. The fifth URL
// holds a comma and quotes to exercise CSV quoting, and the third has an empty verdict.
std::vector<LedgerEntry> sampleLedger() {
    return {
        {LedgerState::New, "http://a.test/1", "有链接", "2026-05-02T10:00:00.000Z", "2026-05-03T10:00:00.000Z", 1, 2},
        {LedgerState::Present, "http://a.test/2", "nofollow", "2026-05-01T10:00:00.000Z", "2026-05-03T10:00:00.000Z", 3,
         3},
        {LedgerState::Lost, "http://a.test/3", "", "2026-05-01T10:00:00.000Z", "2026-05-03T10:00:00.000Z", 2, 3,
         LostReason::PageGone},
        {LedgerState::Unknown, "http://a.test/4", "无法检查", "2026-05-01T10:00:00.000Z", "2026-05-03T10:00:00.000Z", 1,
         3, std::nullopt, "read timed out"},
        {LedgerState::Lost, "http://a.test/5,\"x\"", "仅文字", "2026-05-01T10:00:00.000Z", "2026-05-03T10:00:00.000Z",
         1, 2, LostReason::LinkRemoved},
    };
}

// Fields: run, start, links, nofollow, lost. Runs 3 and 4 are 30 s apart within the same minute.
std::vector<LedgerPoint> samplePoints() {
    // The last two in one minute: the axis must still tell them apart.
    return {{1, "2026-05-01T10:00:00.000Z", 3, 1, 0},
            {2, "2026-05-02T10:00:00.000Z", 2, 1, 1},
            {3, "2026-05-03T10:00:10.000Z", 4, 0, 2},
            {4, "2026-05-03T10:00:40.000Z", 1, 2, 3}};
}

// Reads UrlColumn's display text row by row, so filtering and row order are seen as the view would
// see them.
QStringList urlsShown(const LedgerModel& model) {
    QStringList urls;
    for (int row = 0; row < model.rowCount(); ++row) {
        urls << model.data(model.index(row, LedgerModel::UrlColumn)).toString();
    }
    return urls;
}

}  // namespace

// Registration lets a QTest data column hold std::optional<LedgerState>, where an empty optional
// means no filter.
Q_DECLARE_METATYPE(std::optional<LedgerState>)

class LedgerPartsTest : public QObject {
    Q_OBJECT

private slots:
    void theFilterShowsOnlyPagesOfItsState_data() {
        QTest::addColumn<std::optional<LedgerState>>("state");
        QTest::addColumn<QStringList>("urls");
        QTest::addRow("every page") << std::optional<LedgerState>()
                                    << QStringList{"http://a.test/1", "http://a.test/2", "http://a.test/3",
                                                   "http://a.test/4", "http://a.test/5,\"x\""};
        QTest::addRow("新增") << std::optional(LedgerState::New) << QStringList{"http://a.test/1"};
        QTest::addRow("在") << std::optional(LedgerState::Present) << QStringList{"http://a.test/2"};
        // Both lost pages appear, in their order in the ledger.
        QTest::addRow("丢失") << std::optional(LedgerState::Lost)
                              << QStringList{"http://a.test/3", "http://a.test/5,\"x\""};
        QTest::addRow("未知") << std::optional(LedgerState::Unknown) << QStringList{"http://a.test/4"};
    }

    void theFilterShowsOnlyPagesOfItsState() {
        QFETCH(std::optional<LedgerState>, state);
        QFETCH(QStringList, urls);
        LedgerModel model;
        // The tester checks the model's invariants on every change the test makes and fails the
        // test through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries(sampleLedger());
        model.setStateFilter(state);
        QCOMPARE(urlsShown(model), urls);
        for (int row = 0; row < model.rowCount(); ++row) {
            // entry(row) follows the filtered rows, not the ledger's own indices.
            QCOMPARE(model.entry(row)->url, urls[row].toStdString());
        }
        // One past the last shown row gives nullptr.
        QVERIFY(model.entry(model.rowCount()) == nullptr);
        // The counts are of the whole ledger, whatever is shown.
        QCOMPARE(model.count(LedgerState::Lost), 2);
        model.setStateFilter(std::nullopt);
        // Clearing the filter brings all five rows back.
        QCOMPARE(model.rowCount(), 5);
    }

    void aRowShowsItsPageAsTheConsoleDoesAndComesAndGoneAreColoured() {
        LedgerModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries(sampleLedger());
        const auto text = [&model](int row, int column) { return model.data(model.index(row, column)).toString(); };
        QCOMPARE(model.columnCount(), 7);
        QCOMPARE(model.headerData(LedgerModel::StateColumn, Qt::Horizontal).toString(), QStringLiteral("状态"));
        QCOMPARE(text(0, LedgerModel::StateColumn), QStringLiteral("新增"));
        QCOMPARE(text(1, LedgerModel::StateColumn), QStringLiteral("在"));
        QCOMPARE(text(2, LedgerModel::StateColumn), QStringLiteral("丢失"));
        QCOMPARE(text(3, LedgerModel::StateColumn), QStringLiteral("未知"));
        QCOMPARE(text(2, LedgerModel::ReasonColumn), QStringLiteral("页面已删除"));
        // Unknown pages show their reason text, while lost pages show the named LostReason.
        QCOMPARE(text(3, LedgerModel::ReasonColumn), QStringLiteral("read timed out"));
        QCOMPARE(text(4, LedgerModel::ReasonColumn), QStringLiteral("链接已删除"));
        QCOMPARE(text(0, LedgerModel::ReasonColumn), QString());
        QCOMPARE(text(1, LedgerModel::VerdictColumn), QStringLiteral("nofollow"));
        // Row 2's verdict is empty in the ledger, and the table shows that as 失败.
        QCOMPARE(text(2, LedgerModel::VerdictColumn), QStringLiteral("失败"));  // its latest row failed
        QCOMPARE(text(0, LedgerModel::FirstLinkedColumn), mervosk::ui::localTime("2026-05-02T10:00:00.000Z"));
        QCOMPARE(text(0, LedgerModel::LastCheckedColumn), mervosk::ui::localTime("2026-05-03T10:00:00.000Z"));
        // Linked count over checked count: entry 1 was linked once in two checks.
        QCOMPARE(text(0, LedgerModel::CountColumn), QStringLiteral("1/2"));
        // In column 1 only New and Lost rows are tinted, and in two different colours; Present and
        // Unknown have no background.
        const auto background = [&model](int row) { return model.data(model.index(row, 1), Qt::BackgroundRole); };
        QVERIFY(background(0).isValid());
        QVERIFY(!background(1).isValid());
        QVERIFY(background(2).isValid());
        QVERIFY(!background(3).isValid());
        QVERIFY(background(0).value<QColor>() != background(2).value<QColor>());
    }

    void theChartModelGivesEveryRunItsFiguresAndItsOwnPlaceOnTheAxis() {
        LedgerChartModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // An empty chart model has the same summary text as the chart's empty note.
        QCOMPARE(model.summary(), QStringLiteral("还没有检查结果"));
        model.setPoints(samplePoints());
        QCOMPARE(model.rowCount(), 4);
        // 有链接 counts the nofollow pages in, as the history does; 其中 nofollow is a part of it.
        QCOMPARE(model.data(model.index(2, LedgerChartModel::LinkColumn)).toInt(), 4);
        QCOMPARE(model.data(model.index(3, LedgerChartModel::LinkColumn)).toInt(), 3);
        QCOMPARE(model.data(model.index(3, LedgerChartModel::NofollowColumn)).toInt(), 2);
        QCOMPARE(model.data(model.index(3, LedgerChartModel::LostColumn)).toInt(), 3);
        QCOMPARE(model.data(model.index(0, LedgerChartModel::TimeColumn)).toString(),
                 mervosk::ui::localTime("2026-05-01T10:00:00.000Z"));
        const auto header = [&model](int column) { return model.headerData(column, Qt::Horizontal).toString(); };
        QCOMPARE((QStringList{header(0), header(1), header(2), header(3)}),
                 (QStringList{"时间", "有链接", "其中 nofollow", "本次丢失"}));
        // Each run at its own time, to the second.
        QSet<qint64> times;
        for (int row = 0; row < model.rowCount(); ++row) {
            // TimeRole gives a number per run, read here as a 64-bit integer.
            const QVariant time =
                model.data(model.index(row, LedgerChartModel::TimeColumn), LedgerChartModel::TimeRole);
            QVERIFY(time.isValid());
            times.insert(time.toLongLong());
        }
        QCOMPARE(times.size(), 4);
        // 10:00:40 minus 10:00:10 is 30,000 ms, so TimeRole counts milliseconds and keeps the
        // seconds.
        QCOMPARE(model.data(model.index(3, LedgerChartModel::TimeColumn), LedgerChartModel::TimeRole).toLongLong() -
                     model.data(model.index(2, LedgerChartModel::TimeColumn), LedgerChartModel::TimeRole).toLongLong(),
                 30000);
        // The summary describes the last run: 3 lost, 1 + 2 = 3 links, of which 2 are nofollow.
        QVERIFY(model.summary().contains(QStringLiteral("本次丢失 3")));
        QVERIFY(model.summary().contains(QStringLiteral("有链接 3（其中 nofollow 2）")));
    }

    void theChartDrawsTheFiguresOfItsModelAndFollowsIt() {
        LedgerChartModel model;
        // No show is needed: series contents follow the model without any layout.
        mervosk::ui::LedgerChart chart(&model);
        model.setPoints(samplePoints());
        QLineSeries* links = chart.linkSeries();
        QLineSeries* nofollow = chart.nofollowSeries();
        QCOMPARE(links->name(), QStringLiteral("有链接"));
        QCOMPARE(nofollow->name(), QStringLiteral("其中 nofollow"));
        QCOMPARE(chart.lostSeries()->name(), QStringLiteral("本次丢失"));
        QCOMPARE(links->count(), 4);
        QCOMPARE(nofollow->count(), 4);
        const std::vector<LedgerPoint> points = samplePoints();
        for (int i = 0; i < 4; ++i) {
            const LedgerPoint& point = points[static_cast<std::size_t>(i)];
            // x is the run's start in ms since the epoch, the same scale as the time axis.
            const auto at = static_cast<qreal>(
                QDateTime::fromString(QString::fromStdString(point.startedUtc), Qt::ISODateWithMs).toMSecsSinceEpoch());
            QCOMPARE(links->at(i), QPointF(at, static_cast<qreal>(point.linkCount + point.nofollowCount)));
            QCOMPARE(nofollow->at(i), QPointF(at, static_cast<qreal>(point.nofollowCount)));
        }
        // The runs that lost pages, each at its time; none for the first, which lost none.
        QScatterSeries* lost = chart.lostSeries();
        // Runs 2 to 4 lost 1, 2 and 3 pages, so there are three markers. Marker 0 shares run 2's
        // x, and marker 2 carries run 4's 3.
        QCOMPARE(lost->count(), 3);
        QCOMPARE(lost->at(0).x(), links->at(1).x());
        QCOMPARE(lost->at(2).y(), 3.0);
        QCOMPARE(chart.accessibleDescription(), model.summary());

        model.setPoints({samplePoints().front()});
        QCOMPARE(links->count(), 1);
        QCOMPARE(lost->count(), 0);
        // A lone run with its figures beside it, in the middle of the axis.
        QVERIFY(links->pointsVisible());
        QStringList figures;
        for (const QGraphicsSimpleTextItem* figure : chart.loneFigures()) {
            if (figure->isVisible()) {
                figures << figure->text();
            }
        }
        // The first run has 3 + 1 = 4 links and 1 nofollow. With 0 lost, the third figure stays
        // hidden.
        QCOMPARE(figures, (QStringList{"有链接 4", "其中 nofollow 1"}));  // and nothing lost
        QVERIFY(static_cast<qreal>(chart.timeAxis()->min().toMSecsSinceEpoch()) < links->at(0).x());
        QVERIFY(static_cast<qreal>(chart.timeAxis()->max().toMSecsSinceEpoch()) > links->at(0).x());
    }

    void theExportWritesThePagesShownWithTheirCounts() {
        mervosk::testsupport::TempFolder folder;
        // The file name is built inside the temporary folder from its std::filesystem path.
        const QString file = QString::fromStdString((folder.path() / "ledger.csv").string());
        LedgerModel model;
        model.setEntries(sampleLedger());
        // Only the rows the filter shows are exported, so the two lost pages.
        model.setStateFilter(LedgerState::Lost);
        mervosk::ui::writeLedgerCsv(model, file);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // The UTF-8 byte order mark comes first.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));  // spreadsheet programs read the Chinese text by it
        // The three BOM bytes are skipped before the text is decoded.
        const QString text = QString::fromUtf8(bytes.mid(3));
        const QString local = mervosk::ui::localTime("2026-05-01T10:00:00.000Z");
        const QString checked = mervosk::ui::localTime("2026-05-03T10:00:00.000Z");
        QCOMPARE(text, QStringLiteral("状态,网址,外链,首次发现,最后检查,有链接次数,检查次数,原因\r\n"
                                      "丢失,http://a.test/3,失败,%1,%2,2,3,页面已删除\r\n"
                                      "丢失,\"http://a.test/5,\"\"x\"\"\",仅文字,%1,%2,1,2,链接已删除\r\n")
                           .arg(local, checked));
    }

    void anExportThatCannotBeWrittenSaysSo() {
        LedgerModel model;
        model.setEntries(sampleLedger());
        // When the folder does not exist, writing fails with ExportError.
        QVERIFY_THROWS_EXCEPTION(mervosk::ui::ExportError,
                                 mervosk::ui::writeLedgerCsv(model, QStringLiteral("/nonexistent/folder/x.csv")));
    }
};

int main(int argc, char** argv) {
    // Same runner as the chart test, with a factory for this test object.
    return mervosk::testsupport::runGuiTests(argc, argv, {[] { return new LedgerPartsTest; }});
}

#include "LedgerPartsTest.moc"
