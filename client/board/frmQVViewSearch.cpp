// The board's search panel: the contact and customer search.

#include "QVDataAccess.h"
#include "QVGroup.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "frmQVView.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// A search text as the procedures take it: without "%", trimmed, without "*".
QString CleanSearchText(const QString& text)
{
    QString clean = text;
    clean.remove(u'%');
    clean = clean.trimmed();
    clean.remove(u'*');
    return clean;
}

QLineEdit* SearchBox(QWidget* parent, const QString& name, QFormLayout* form, const QString& label)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    auto* caption = new QLabel(label, parent);
    caption->setBuddy(box);
    form->addRow(caption);
    form->addRow(box);
    return box;
}

} // namespace

void frmQVView::BuildSearchPanel(QWidget* central)
{
    fmeSearch = new QFrame(central);
    fmeSearch->setObjectName(QStringLiteral("fmeSearch"));
    fmeSearchControls = new QFrame(fmeSearch);
    auto* searchForm = new QFormLayout(fmeSearchControls);
    auto* heading = new QLabel(QStringLiteral("SEARCH"), fmeSearchControls);
    heading->setAlignment(Qt::AlignCenter);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    searchForm->addRow(heading);
    txtName = SearchBox(fmeSearchControls, QStringLiteral("txtName"), searchForm,
                        QStringLiteral("All or part of a contact's name:"));
    txtExtension = SearchBox(fmeSearchControls, QStringLiteral("txtExtension"), searchForm,
                             QStringLiteral("All or part of an extension:"));
    txtOrganization = SearchBox(fmeSearchControls, QStringLiteral("txtOrganization"), searchForm,
                                QStringLiteral("All or part of a customer name:"));
    chkSearchAll = new QCheckBox(QStringLiteral("Search All of Quorvane"), fmeSearchControls);
    chkSearchAll->setObjectName(QStringLiteral("chkSearchAll"));
    chkSearchAll->setToolTip(QStringLiteral(
        "If checked, Quorvane will search all through all organizations in the database"));
    chkSearchAll->hide();
    searchForm->addRow(chkSearchAll);
    cmdAction[0] = new QPushButton(QStringLiteral("&Search"), fmeSearchControls);
    cmdAction[1] = new QPushButton(QStringLiteral("&Close"), fmeSearchControls);
    auto* actions = new QHBoxLayout;
    actions->addWidget(cmdAction[0]);
    actions->addWidget(cmdAction[1]);
    searchForm->addRow(actions);
    lblSearchResult = new QLabel(fmeSearchControls);
    lblSearchResult->setObjectName(QStringLiteral("lblSearchResult"));
    lblSearchResult->setWordWrap(true);
    searchForm->addRow(lblSearchResult);
    cmdCustomerManagement =
        new QPushButton(QStringLiteral("&Customer Management"), fmeSearchControls);
    cmdCustomerManagement->setObjectName(QStringLiteral("cmdCustomerManagement"));
    searchForm->addRow(cmdCustomerManagement);
    connect(cmdAction[0], &QPushButton::clicked, this, [this] { SearchContacts(false); });
    connect(cmdAction[1], &QPushButton::clicked, this, [this] {
        ToolbarButtons[2]->setChecked(false);
        blnShowSearch = false;
        ResizeControls();
    });
    connect(cmdCustomerManagement, &QPushButton::clicked, this,
            [this] { cmdCustomerManagement_Click(); });
    connect(txtName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            txtOrganization->clear();
    });
    connect(txtOrganization, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            return;
        txtName->clear();
        txtExtension->clear();
    });
    for (QLineEdit* box : {txtName, txtExtension, txtOrganization})
        connect(box, &QLineEdit::returnPressed, this, [this] { SearchContacts(false); });
    txtName->installEventFilter(this);
    txtExtension->installEventFilter(this);

    fmeSearchGuests = new QFrame(fmeSearch);
    fmeSearchGuests->setObjectName(QStringLiteral("fmeSearchGuests"));
    fmeSearchGuests->hide();
    auto* searchLayout = new QVBoxLayout(fmeSearch);
    searchLayout->addWidget(fmeSearchControls);
    searchLayout->addWidget(fmeSearchGuests);
    searchLayout->addStretch();
}

void frmQVView::SearchContacts(bool blnDontChangeContact)
{
    const QString customer = CleanSearchText(txtOrganization->text());
    const QString name = CleanSearchText(txtName->text());
    const QString extension = CleanSearchText(txtExtension->text());
    if (customer.isEmpty() && name.isEmpty() && extension.isEmpty())
        return;
    const QVSettings& settings = QVMain::Settings();
    QVDataAccess& data = QVMain::DataAccess();
    const qint32 user = QVMain::ActiveUser().UserSys();
    const qint32 group = QVMain::ActiveGroup().GroupSys;
    const qint32 organization = QVMain::ActiveOrganization().OrganizationSys;
    const QString offset = QString::number(settings.ClientTimeZoneOffset);

    if (!customer.isEmpty() && !settings.DisableMyCustomers) {
        const bool customersSelected =
            TabCategories->tabData(2).toString() == QLatin1String("ViewChoiceCustomers") &&
            TabCategories->currentIndex() == 2;
        if (!customersSelected) {
            // The tab's click runs this search itself with the customer text present.
            if (SelectViewTab(QStringLiteral("ViewChoiceCustomers")))
                return;
        }
        ActiveView = 3;
        const QString statement = QStringLiteral("EXECUTE qv_SearchMyCustomers ") +
                                  data.DBIn(customer) + u',' + data.DBIn(name) + u',' +
                                  QString::number(organization) + u',' + data.DBIn(extension) +
                                  u',' + QString::number(user) + u',' + offset;
        LoadGrid(user, group, organization, 0, statement);
        ShowSearchResult();
        txtOrganization->selectAll();
        txtOrganization->setFocus();
        return;
    }
    if ((name.isEmpty() && extension.isEmpty()) || !customer.isEmpty())
        return;

    const QString key = SelectedViewKey();
    if ((key == QLatin1String("ViewChoiceCustomers") && ActiveView == 3) ||
        (key == QLatin1String("ViewChoiceGuestLog") && ActiveView == 4) ||
        (key == QLatin1String("ViewChoiceResources") && ActiveView == 5)) {
        blnSkipViewTabReload = true;
        blnGroupTabSetByCode = true;
        if (settings.ViewChoice == 2)
            SelectViewTab(QStringLiteral("ViewChoiceMini"));
        else if (settings.ViewChoice == 1)
            SelectViewTab(QStringLiteral("ViewChoiceStandard"));
        fmeSearchControls->show();
        fmeSearchGuests->hide();
    }
    const QString statement =
        QStringLiteral("EXECUTE qv_SearchContacts ") + data.DBIn(name) + u',' +
        QString::number(organization) + u',' + data.DBIn(extension) + u',' + QString::number(user) +
        u',' + offset + (chkSearchAll->isChecked() ? QStringLiteral(", 1") : QStringLiteral(", 0"));
    LoadGrid(user, group, organization, 0, statement);
    ShowSearchResult();
    QLineEdit* searched = name.isEmpty() ? txtExtension : txtName;
    searched->selectAll();
    if (!blnDontChangeContact)
        searched->setFocus();
}

void frmQVView::ShowSearchResult()
{
    const int found = colStatusRows.Count();
    lblSearchResult->setText(found == 0   ? QStringLiteral("No contacts match the search.")
                             : found == 1 ? QStringLiteral("1 contact found.")
                                          : QStringLiteral("%1 contacts found.").arg(found));
}
