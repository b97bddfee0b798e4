// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
// The desktop program with its settings taken from the command line, for tests and screenshots:
//   mervosk-window-harness [--home-host HOST] [--db FILE] [--timeout MS] [--settings FILE] [--history FILE]
//                          [--submit DOMAIN] [--open-links DOMAIN] [--close-after-ms MS] [--print-boxes]
//                          [--print-roles] [--print-rows] [--print-qt-texts] [--open-history] [--open-rows]
// --settings reads the run settings from FILE (without it: every default, nothing read or written);
// --history keeps the runs in FILE (without it: no history);
// --submit types DOMAIN and presses Submit once the window is shown; --close-after-ms closes the main
// window MS after it was shown and prints "closing" with the steady clock's milliseconds;
// --print-boxes answers every message box at once and prints it on stdout instead of showing it;
// --print-roles prints "role NAME ROLE" for the window's own controls as screen readers see them;
// --print-qt-texts prints "qt-text CONTEXT|TEXT|SHOWN" for a few of Qt's own texts as the program shows them;
// --print-rows prints each row as the list takes it: number, address and status, TAB between, as the console does.
// --open-links shows the links window of DOMAIN once the main window is shown;
// --open-history shows the history window, --open-rows also the rows of its newest run.
#include <QAccessible>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/ProgramStart.h"
#include "submission/RunSettings.h"
#include "ui/MessageBoxes.h"
#include "ui/ResultListModel.h"
#include "ui/U_Main.h"
#include "ui/U_history.h"
#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/PanelStatusBar.h"

namespace {

struct HarnessOptions {
    mervosk::ui::MainWindowSettings settings = mervosk::ui::MainWindowSettings::defaults();
    std::string submitDomain;
    bool submit = false;
    std::string linksDomain;  ///< empty: the links window stays closed
    int closeAfterMs = -1;
    bool printBoxes = false;
    bool printRoles = false;
    bool printRows = false;
    bool printQtTexts = false;
    bool openHistory = false;
    bool openRows = false;
};

const char* roleName(QWidget* widget) {
    const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (accessible == nullptr) {
        return "none";
    }
    switch (accessible->role()) {
        case QAccessible::StatusBar:
            return "statusbar";
        case QAccessible::Link:
            return "link";
        default:
            return "other";
    }
}

HarnessOptions parse(int argc, char** argv) {
    HarnessOptions options;
    options.settings.settingsFile.clear();
    options.settings.historyFile.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", option.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (option == "--home-host") {
            options.settings.homeHost = QString::fromStdString(value());
        } else if (option == "--db") {
            options.settings.databaseFile = value();
        } else if (option == "--timeout") {
            try {
                options.settings.runDefaults.timeoutMs =
                    mervosk::submission::checkedNumber(mervosk::submission::RunNumber::timeoutMs, value());
            } catch (const mervosk::submission::SettingValueError& e) {
                std::fprintf(stderr, "--timeout: %s\n", e.what());
                std::exit(2);
            }
        } else if (option == "--history") {
            options.settings.historyFile = value();
        } else if (option == "--settings") {
            options.settings.settingsFile = QString::fromStdString(value());
        } else if (option == "--submit") {
            options.submit = true;
            options.submitDomain = value();
        } else if (option == "--open-links") {
            options.linksDomain = value();
        } else if (option == "--close-after-ms") {
            options.closeAfterMs = std::stoi(value());
        } else if (option == "--print-boxes") {
            options.printBoxes = true;
        } else if (option == "--print-roles") {
            options.printRoles = true;
        } else if (option == "--print-rows") {
            options.printRows = true;
        } else if (option == "--print-qt-texts") {
            options.printQtTexts = true;
        } else if (option == "--open-history") {
            options.openHistory = true;
        } else if (option == "--open-rows") {
            options.openHistory = true;
            options.openRows = true;
        } else if (option.rfind("-platform", 0) == 0) {
            ++i;  // Qt's own
        } else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            std::exit(2);
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const HarnessOptions options = parse(argc, argv);
    if (options.printBoxes) {
        mervosk::ui::MessageBoxes::setHandler(
            [](const mervosk::ui::MessageBoxRequest& request, const mervosk::ui::MessageBoxes::Closed& closed) {
                std::printf("box\t%s\t%s\n", request.caption.toStdString().c_str(), request.text.toStdString().c_str());
                std::fflush(stdout);
                closed();
            });
    }
    mervosk::app::runProgram(argc, argv, options.settings, [&options](mervosk::ui::TFrm_Main& window) {
        if (options.printRoles) {
            for (QWidget* control : std::initializer_list<QWidget*>{window.stat1, window.lbl3, window.lbl5}) {
                std::printf("role %s %s\n", control->objectName().toStdString().c_str(), roleName(control));
            }
            std::fflush(stdout);
        }
        if (options.printQtTexts) {
            const std::pair<const char*, const char*> texts[] = {
                {"QPlatformTheme", "Cancel"}, {"QFileDialog", "Look in:"}, {"QWidgetTextControl", "&Copy"}};
            for (const auto& [context, text] : texts) {
                std::printf("qt-text %s|%s|%s\n", context, text,
                            QCoreApplication::translate(context, text).toStdString().c_str());
            }
            std::fflush(stdout);
        }
        if (options.printRows) {
            const mervosk::ui::ResultListModel& model = window.results();
            QObject::connect(
                &model, &QAbstractItemModel::rowsInserted, &window, [&model](const QModelIndex&, int first, int last) {
                    for (int row = first; row <= last; ++row) {
                        std::printf("%s\t%s\t%s\t\n", model.index(row, 0).data().toString().toStdString().c_str(),
                                    model.index(row, 1).data().toString().toStdString().c_str(),
                                    model.index(row, 2).data().toString().toStdString().c_str());
                    }
                    std::fflush(stdout);
                });
        }
        if (options.submit) {
            window.edt1->setText(QString::fromStdString(options.submitDomain));
            QTimer::singleShot(0, window.Button1, &QPushButton::click);
        }
        if (!options.linksDomain.empty()) {
            // Once the main window is on the screen, so that the links window comes up above it.
            QTimer::singleShot(500, &window, [&window, &options] { window.openLinks(options.linksDomain); });
        }
        if (options.openHistory) {
            QTimer::singleShot(500, &window, [&window, &options] {
                window.openHistory();
                mervosk::ui::TFrm_history* history = window.historyWindow();
                if (options.openRows && history != nullptr && !history->runs().empty()) {
                    history->showRows(history->runs().front().id);
                }
            });
        }
        if (options.closeAfterMs >= 0) {
            QTimer::singleShot(options.closeAfterMs, &window, [&window] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("closing %lld\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
                std::fflush(stdout);
                window.close();
            });
        }
    });
}
