// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// The links window's ledger of 2,000 pages (MERVOSK_BENCH_PAGES to change): how long a sort by each column and a
// search by address take, from the click or the keystroke to the list laid out again. Each should stay under
// 100 ms; the worst of five tries is printed.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "submission/history/LedgerEntry.h"
#include "ui/LedgerModel.h"
#include "ui/U_links.h"
#include "ui/widgets/ResultListView.h"

namespace {

constexpr qint64 kBudgetMs = 100;
constexpr int kTries = 5;

std::vector<mervosk::history::LedgerEntry> ledgerOf(int pages) {
    std::vector<mervosk::history::LedgerEntry> entries;
    entries.reserve(static_cast<std::size_t>(pages));
    for (int i = 0; i < pages; ++i) {
        mervosk::history::LedgerEntry entry;
        entry.state = static_cast<mervosk::history::LedgerState>(i % 4);
        entry.url = "http://site" + std::to_string(i % 97) + ".example/seo/whois/" + std::to_string(i) +
                    "?domain=www.example-domain.com&lang=zh-CN";
        entry.verdict = i % 5 == 0 ? "nofollow" : "有链接";
        entry.firstLinkedUtc = "2026-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10) + "T10:00:00.000Z";
        entry.lastCheckedUtc = "2026-12-18T10:00:00.000Z";
        entry.linkedCount = i % 7;
        entry.checkedCount = 6 + i % 3;
        entries.push_back(entry);
    }
    return entries;
}

// The worst of a few tries of `step`, each until the window has taken in what it changed.
template <typename Step>
qint64 worstMs(Step step) {
    qint64 worst = 0;
    for (int i = 0; i < kTries; ++i) {
        QElapsedTimer timer;
        timer.start();
        step(i);
        QCoreApplication::processEvents();
        worst = std::max(worst, timer.elapsed());
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const char* pagesSetting = std::getenv("MERVOSK_BENCH_PAGES");
    const int pages = pagesSetting != nullptr ? std::max(1, std::atoi(pagesSetting)) : 2000;
    mervosk::ui::TFrm_links window({}, nullptr, {});
    window.ledger().setEntries(ledgerOf(pages));
    window.show();
    QCoreApplication::processEvents();

    bool within = true;
    const auto report = [&within](const QString& what, qint64 ms) {
        within = within && ms <= kBudgetMs;
        std::printf("%-28s %5lld ms  %s\n", what.toUtf8().constData(), static_cast<long long>(ms),
                    ms <= kBudgetMs ? "ok" : "over 100 ms");
    };
    std::printf("ledger of %d pages\n", pages);
    for (int column = 0; column < mervosk::ui::LedgerModel::ColumnCount; ++column) {
        const QString header = window.ledger().headerData(column, Qt::Horizontal).toString();
        report(QStringLiteral("sort by %1").arg(header), worstMs([&window, column](int i) {
                   window.lv1->sortByColumn(column, i % 2 == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
               }));
    }
    const QStringList searches{QStringLiteral("site1"), QStringLiteral("whois/19"), QStringLiteral("nowhere"),
                               QStringLiteral("S"), QString()};
    report(QStringLiteral("search by address"),
           worstMs([&window, &searches](int i) { window.edt1->setText(searches[i % searches.size()]); }));
    return within ? 0 : 1;
}
