#include "QVFunctionsOpenForms.h"

#include "QVForm.h"

#include <QApplication>
#include <QWidget>

namespace
{

bool isModal(const QWidget* form)
{
    return FormTag(form).compare(QStringLiteral("MODAL"), Qt::CaseInsensitive) == 0;
}

} // namespace

QList<QWidget*> QVFunctionsOpenForms::LoadedForms()
{
    QList<QWidget*> forms;
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        if (widget->objectName().startsWith(QStringLiteral("frm"), Qt::CaseInsensitive) &&
            !IsUnloading(widget))
            forms.append(widget);
    }
    return forms;
}

void QVFunctionsOpenForms::UnloadForm(QWidget* form)
{
    if (QVFormLife* life = QVFormLife::Of(form))
        life->UnloadForm(forms::vbFormCode);
}

bool QVFunctionsOpenForms::IsUnloading(QWidget* form)
{
    const QVFormLife* life = QVFormLife::Of(form);
    return life && life->FormUnloaded();
}

void QVFunctionsOpenForms::UnloadAllForms(const QWidget* except)
{
    const auto first = LoadedForms();
    for (QWidget* form : first) {
        if (form != except && isModal(form))
            UnloadForm(form);
    }
    const auto rest = LoadedForms();
    for (QWidget* form : rest) {
        if (form != except)
            UnloadForm(form);
    }
}

bool QVFunctionsOpenForms::CheckForOpenForm(const QString& strFormName) const
{
    const auto forms = LoadedForms();
    for (const QWidget* form : forms) {
        if (form->objectName().compare(strFormName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void QVFunctionsOpenForms::CloseForms(bool blnCloseSettings) const
{
    const auto modal = LoadedForms();
    for (QWidget* form : modal) {
        if (isModal(form))
            UnloadForm(form);
    }
    const auto forms = LoadedForms();
    for (QWidget* form : forms) {
        const QString name = form->objectName().toLower();
        if (name == QLatin1String("frmqvview") || isModal(form)) {
            form->hide();
            continue;
        }
        if (name == QLatin1String("frmqvmain") || name == QLatin1String("frmqvchat") ||
            name == QLatin1String("frmqvlogin") ||
            (name == QLatin1String("frmqvsettings") && !blnCloseSettings))
            continue;
        UnloadForm(form);
    }
}
