#include "frmQVSettings.h"

#include <QLineEdit>
#include <QVBoxLayout>

frmQVSettings::frmQVSettings()
{
    setObjectName(QStringLiteral("frmQVSettings"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    txtWebAddress = new QLineEdit(this);
    txtWebAddress->setObjectName(QStringLiteral("txtWebAddress"));
    layout->addWidget(txtWebAddress);
}
