/*
 * Runs the user port on Qt widgets. Program text is code page 437 and is converted to UTF-8 before
 * any widget shows it. alert and errorReport run modal dialogs over the active window, and
 * errorReport returns the choice clicked. openDocument hands an existing file or any other target
 * to the desktop. For a file on desktop Unix, it first asks whether any program is registered for
 * the file's type.
 */
#include "platform/kit/qt_user_port.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/kit/active_window.h"
#include "platform/win/cp437.h"

namespace kit {
namespace {

QString fromProgramText(std::string_view text) { return QString::fromStdString(win::cp437ToUtf8(text)); }

}  // namespace

void QtUserPort::alert(std::string_view text, std::string_view title) {
    QMessageBox box(QMessageBox::Warning, fromProgramText(title), fromProgramText(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

rt::ErrorChoice QtUserPort::errorReport(const rt::ErrorDialog& report) {
    // The dialog lives on the stack; the widgets made with new are its children and go with it.
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(fromProgramText(report.title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QPlainTextEdit(fromProgramText(report.text), &dialog);
    text->setReadOnly(true);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setMinimumSize(560, 280);
    layout->addWidget(text);

    auto* buttons = new QDialogButtonBox(&dialog);
    // This is what comes back when no choice button was clicked.
    rt::ErrorChoice choice = rt::ErrorChoice::Quit;
    // Capturing dialog and choice by reference is sound because exec() blocks until the dialog
    // closes, so both outlive every click.
    auto addChoice = [&](const char* label, rt::ErrorChoice value) {
        QPushButton* button = buttons->addButton(QString::fromLatin1(label), QDialogButtonBox::ActionRole);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &choice, value] {
            choice = value;
            dialog.accept();
        });
    };
    // Retry and Default appear only when the report allows them; Quit is always there, last of the
    // three.
    if (report.allowRetry) addChoice("&Retry", rt::ErrorChoice::Retry);
    if (report.allowDefault) addChoice("&Default", rt::ErrorChoice::Default);
    addChoice("&Quit", rt::ErrorChoice::Quit);
    // The help-role button stands apart from the choices; clicking it opens the report file with
    // the desktop's handler and leaves the dialog open.
    QPushButton* open = buttons->addButton(QStringLiteral("&Open error.log"), QDialogButtonBox::HelpRole);
    const QString file = QString::fromStdString(report.reportFile.string());
    QObject::connect(open, &QPushButton::clicked, &dialog,
                     [file] { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); });
    layout->addWidget(buttons);
    dialog.exec();  // closing the dialog by its frame counts as Quit
    return choice;
}

std::intptr_t QtUserPort::activeWindow() { return GetActiveWindow(); }

namespace {

// Whether the desktop has a program registered for a local file's type. The
// desktop's opener starts even when nothing takes the file, so it is asked
// first. Where the desktop cannot be asked, the opener decides.
bool desktopHasProgramFor(const QString& file) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // xdg-mime prints the default program for the file's MIME type; empty output means none is
    // registered.
    const QString type = QMimeDatabase().mimeTypeForFile(file).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    // If the tool fails to start within 2 s, or to finish within 5 s (then it is killed), the
    // answer is true and the opener decides.
    if (!query.waitForStarted(2000)) return true;
    if (!query.waitForFinished(5000)) {
        query.kill();
        return true;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(file);
    return true;
#endif
}

}  // namespace

// An existing path is made absolute and refused when no program takes its type. Any other text
// goes through QUrl::fromUserInput, so a bare host name becomes a web address.
bool QtUserPort::openDocument(const std::string& target) {
    const QString text = QString::fromStdString(target);
    if (QFileInfo::exists(text)) {
        const QString file = QFileInfo(text).absoluteFilePath();
        if (!desktopHasProgramFor(file)) return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    }
    return QDesktopServices::openUrl(QUrl::fromUserInput(text));
}

}  // namespace kit
