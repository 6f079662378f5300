#include "Dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace dialogs
{
namespace
{

Answerer& answerer()
{
    static Answerer instance;
    return instance;
}

QString titleOrDefault(const QString& title)
{
    return title.isEmpty() ? DefaultTitle() : title;
}

struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QList<QMessageBox::StandardButton> order;
};

ButtonSet buttonsFor(int flags)
{
    using B = QMessageBox;
    switch (flags & 0x7) {
    case vbOKCancel:
        return {B::Ok | B::Cancel, {B::Ok, B::Cancel}};
    case vbAbortRetryIgnore:
        return {B::Abort | B::Retry | B::Ignore, {B::Abort, B::Retry, B::Ignore}};
    case vbYesNoCancel:
        return {B::Yes | B::No | B::Cancel, {B::Yes, B::No, B::Cancel}};
    case vbYesNo:
        return {B::Yes | B::No, {B::Yes, B::No}};
    case vbRetryCancel:
        return {B::Retry | B::Cancel, {B::Retry, B::Cancel}};
    default:
        return {B::Ok, {B::Ok}};
    }
}

QMessageBox::Icon iconFor(int flags)
{
    switch (flags & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int answerFor(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return vbOK;
    case QMessageBox::Abort:
        return vbAbort;
    case QMessageBox::Retry:
        return vbRetry;
    case QMessageBox::Ignore:
        return vbIgnore;
    case QMessageBox::Yes:
        return vbYes;
    case QMessageBox::No:
        return vbNo;
    default:
        return vbCancel;
    }
}

} // namespace

void SetAnswerer(Answerer a)
{
    answerer() = std::move(a);
}

int MsgBox(const QString& prompt, int flags, const QString& title)
{
    if (answerer()) {
        BoxRequest request{BoxRequest::Message, prompt, flags, titleOrDefault(title), nullptr};
        return answerer()(request);
    }
    const ButtonSet set = buttonsFor(flags);
    QMessageBox box(iconFor(flags), titleOrDefault(title), prompt, set.buttons,
                    QApplication::activeWindow());
    // Text from the server or from other people is never read as rich text.
    box.setTextFormat(Qt::PlainText);
    const int defaultIndex = (flags & vbDefaultButton3) ? 2 : (flags & vbDefaultButton2) ? 1 : 0;
    box.setDefaultButton(set.order.value(defaultIndex, set.order.first()));
    box.setEscapeButton(set.order.contains(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                                : set.order.last());
    const int clicked = box.exec();
    return answerFor(QMessageBox::StandardButton(clicked));
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                 bool masked)
{
    if (answerer()) {
        QString response = defaultText;
        BoxRequest request{BoxRequest::Input,     prompt,    vbOKCancel,
                           titleOrDefault(title), &response, masked};
        return answerer()(request) == vbOK ? response : QString();
    }
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), titleOrDefault(title), prompt,
                              masked ? QLineEdit::Password : QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

QString PasswordBox(const QString& prompt, const QString& title)
{
    return InputBox(prompt, title, QString(), true);
}

} // namespace dialogs
