#include "frmQVView.h"

#include "PanelStatusBar.h"
#include "QVColorValue.h"
#include "QVContact.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVSpreadColumns.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "SpreadGrid.h"

#include <QFormLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

const QStringList kToolbarCaptions = {
    QStringLiteral("My Status"), QStringLiteral("Refresh"),  QStringLiteral("Search"),
    QStringLiteral("My Notes"),  QStringLiteral("Calendar"), QStringLiteral("Timecards"),
    QStringLiteral("Settings"),  QStringLiteral("Help"),     QStringLiteral("Logoff"),
    QStringLiteral("ExitSpace"), QStringLiteral("Exit")};

QLineEdit* SearchBox(QWidget* parent, const QString& name, QFormLayout* form, const QString& label)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    form->addRow(label, box);
    return box;
}

} // namespace

frmQVView::frmQVView()
{
    setObjectName(QStringLiteral("frmQVView"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quorvane"));
    BuildControls();
    QVBoardRequests::Install(this);
    Form_Load();
}

frmQVView::~frmQVView()
{
    QVBoardRequests::Install(nullptr);
}

void frmQVView::BuildControls()
{
    ToolbarTop = new QToolBar(this);
    ToolbarTop->setObjectName(QStringLiteral("ToolbarTop"));
    ToolbarTop->setMovable(false);
    for (const QString& caption : kToolbarCaptions) {
        auto* button = new QToolButton(ToolbarTop);
        button->setText(caption == QLatin1String("ExitSpace") ? QString() : caption);
        button->setProperty("Caption", caption);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        ToolbarTop->addWidget(button);
        ToolbarButtons.append(button);
    }
    ToolbarButtons[2]->setCheckable(true);
    ToolbarButtons[9]->setEnabled(false);
    connect(ToolbarButtons[1], &QToolButton::clicked, this, [this] { ReloadGrid(false); });
    connect(ToolbarButtons[2], &QToolButton::clicked, this, [this](bool pressed) {
        blnShowSearch = pressed;
        ResizeControls();
    });
    addToolBar(Qt::TopToolBarArea, ToolbarTop);

    StatusBarBottom = new PanelStatusBar(this);
    StatusBarBottom->setObjectName(QStringLiteral("StatusBarBottom"));
    StatusBarBottom->AddPanel(QStringLiteral("fullname"))->setText(QStringLiteral("Full Name"));
    QLabel* chat = StatusBarBottom->AddPanel(QStringLiteral("chatstatus"));
    chat->setText(QStringLiteral("Chat:"));
    chat->setToolTip(QStringLiteral("Chat Status"));
    QLabel* status = StatusBarBottom->AddPanel(QStringLiteral("status"), 1);
    status->setText(QStringLiteral("Status:"));
    status->setToolTip(QStringLiteral("Your Status"));
    StatusBarBottom->AddPanel(QStringLiteral("nextrefresh"))
        ->setText(QStringLiteral("Next Refresh:"));
    StatusBarBottom->AddClockPanels();
    for (const QString& key : {QStringLiteral("fullname"), QStringLiteral("chatstatus"),
                               QStringLiteral("status"), QStringLiteral("nextrefresh")})
        StatusBarBottom->Panel(key)->installEventFilter(this);
    setStatusBar(StatusBarBottom);

    auto* central = new QWidget(this);
    setCentralWidget(central);

    fmeSearch = new QFrame(central);
    fmeSearch->setObjectName(QStringLiteral("fmeSearch"));
    fmeSearchControls = new QFrame(fmeSearch);
    auto* searchForm = new QFormLayout(fmeSearchControls);
    txtName = SearchBox(fmeSearchControls, QStringLiteral("txtName"), searchForm,
                        QStringLiteral("Name:"));
    txtExtension = SearchBox(fmeSearchControls, QStringLiteral("txtExtension"), searchForm,
                             QStringLiteral("Ext:"));
    txtOrganization = SearchBox(fmeSearchControls, QStringLiteral("txtOrganization"), searchForm,
                                QStringLiteral("Customer:"));
    cmdAction[0] = new QPushButton(QStringLiteral("&Search"), fmeSearchControls);
    cmdAction[1] = new QPushButton(QStringLiteral("&Close"), fmeSearchControls);
    searchForm->addRow(cmdAction[0]);
    searchForm->addRow(cmdAction[1]);
    connect(cmdAction[0], &QPushButton::clicked, this, [this] { SearchContacts(false); });
    connect(cmdAction[1], &QPushButton::clicked, this, [this] {
        ToolbarButtons[2]->setChecked(false);
        blnShowSearch = false;
        ResizeControls();
    });
    fmeSearchGuests = new QFrame(fmeSearch);
    auto* guestForm = new QFormLayout(fmeSearchGuests);
    txtGuestName = SearchBox(fmeSearchGuests, QStringLiteral("txtGuestName"), guestForm,
                             QStringLiteral("Guest:"));
    fmeSearchGuests->hide();
    auto* searchLayout = new QVBoxLayout(fmeSearch);
    searchLayout->addWidget(fmeSearchControls);
    searchLayout->addWidget(fmeSearchGuests);
    searchLayout->addStretch();

    fmeMain = new QFrame(central);
    fmeMain->setObjectName(QStringLiteral("fmeMain"));
    TabCategories = new QTabBar(fmeMain);
    TabCategories->setObjectName(QStringLiteral("TabCategories"));
    TabCategories->setShape(QTabBar::RoundedWest);
    TabCategories->setProperty("Tag", QString());
    TabGroups = new QTabBar(fmeMain);
    TabGroups->setObjectName(QStringLiteral("TabGroups"));
    TabGroups->setExpanding(false);
    gridStatus = new SpreadGrid(fmeMain);
    gridStatus->setObjectName(QStringLiteral("gridStatus"));
    gridStatus->viewport()->setMouseTracking(true);
    ctGuestLog = new QTreeWidget(fmeMain);
    ctGuestLog->setObjectName(QStringLiteral("ctGuestLog"));
    ctGuestLog->hide();
    fmeMarquee = new QFrame(fmeMain);
    fmeMarquee->setObjectName(QStringLiteral("fmeMarquee"));
    fmeMarquee->setAutoFillBackground(true);
    fmeMarquee->hide();
    lblMarquee = new QLabel(fmeMarquee);
    lblMarquee->setObjectName(QStringLiteral("lblMarquee"));
    lblMarquee->setTextFormat(Qt::PlainText);
    lblMarquee->setAutoFillBackground(true);
    lblMarquee->setFont(QFont(QStringLiteral("Arial"), 8));
    fmeTopBar = new QFrame(central);
    fmeTopBar->setObjectName(QStringLiteral("fmeTopBar"));

    connect(TabCategories, &QTabBar::currentChanged, this, [this] { TabCategories_Click(); });
    connect(TabGroups, &QTabBar::currentChanged, this, [this] { TabGroups_Click(); });
    // A click on the tab already selected raises the click too.
    connect(TabCategories, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == TabCategories->currentIndex())
            TabCategories_Click();
    });
    connect(TabGroups, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == TabGroups->currentIndex())
            TabGroups_Click();
    });

    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));
    tmrRefresh->setInterval(1000);
    connect(tmrRefresh, &QTimer::timeout, this, [this] { tmrRefresh_Timer(); });
    tmrRefresh->start();
    tmrFlash = new QTimer(this);
    tmrFlash->setObjectName(QStringLiteral("tmrFlash"));
    tmrFlash->setInterval(250);
    connect(tmrFlash, &QTimer::timeout, this, [this] { tmrFlash_Timer(); });
    tmrMarqueeScroll = new QTimer(this);
    tmrMarqueeScroll->setObjectName(QStringLiteral("tmrMarqueeScroll"));
    connect(tmrMarqueeScroll, &QTimer::timeout, this, [this] { tmrMarqueeScroll_Timer(); });
}

void frmQVView::Form_Load()
{
    QVSettings& settings = QVMain::Settings();
    bool numeric = false;
    const double size = settings.ViewFontSize.trimmed().toDouble(&numeric);
    if (numeric)
        gridStatus->SetFontSize(size);
    if (!settings.ViewFontColor.trimmed().isEmpty())
        gridStatus->SetForeColor(-1, -1, ColorFromValue(settings.ViewFontColor.trimmed().toInt()));
    FormatTabs(false, true);
    FormatGridHeaders();
    ResizeControls();
    if (blnShowSearch)
        ToolbarButtons[2]->setChecked(true);
    if (QVMain::ActiveUser().ValidUser() && settings.NetworkConnected(false)) {
        if (ActiveView == 1)
            SelectViewTab(QStringLiteral("ViewChoiceStandard"));
        else if (ActiveView == 2)
            SelectViewTab(QStringLiteral("ViewChoiceMini"));
        LoadLegendColors();
    }
    UpdateStatusBar();
    UpdateNoteCount();
}

void frmQVView::ToggleSearch()
{
    QToolButton* search = ToolbarButtons[2];
    if (!search->isChecked()) {
        search->setChecked(true);
        blnShowSearch = true;
        txtName->setFocus();
    } else {
        search->setChecked(false);
        blnShowSearch = false;
    }
    ResizeControls();
}

void frmQVView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F3:
        ToggleSearch();
        break;
    case Qt::Key_F5:
        ReloadGrid(false);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() == Qt::AltModifier) {
            QVSettings& settings = QVMain::Settings();
            settings.FullScreenMode = !settings.FullScreenMode;
            ShowTitleBar(!settings.FullScreenMode);
            ResizeControls();
        }
        break;
    default:
        break;
    }
    QMainWindow::keyPressEvent(event);
}

void frmQVView::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!isMinimized())
        ResizeControls();
}

bool frmQVView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        if (auto* panel = qobject_cast<QLabel*>(watched))
            StatusBarBottom_PanelDblClick(panel->objectName());
    return QMainWindow::eventFilter(watched, event);
}

void frmQVView::LoadLegendColors()
{
    // The board has no legend yet: nothing to colour.
}

void frmQVView::UpdateChatStatus(qint32 ContactSys, bool blnSignedIn)
{
    if (blnSignedIn)
        m_chatContacts.insert(ContactSys);
    else
        m_chatContacts.remove(ContactSys);
    const QString key = QString::number(ContactSys);
    auto mark = [&](int row, int col) {
        const QString text = gridStatus->Text(row, col);
        if (blnSignedIn && !text.endsWith(u'*'))
            gridStatus->SetText(row, col, text + QStringLiteral(" *"));
        else if (!blnSignedIn && text.endsWith(u'*'))
            gridStatus->SetText(row, col, text.chopped(2));
    };
    for (int row = 1; row < strCellKeys.size() && row <= gridStatus->MaxRows(); ++row) {
        for (int col = 0; col < strCellKeys[row].size() && col <= gridStatus->MaxCols(); ++col) {
            if (strCellKeys[row][col] != key || (ActiveView == 5))
                continue;
            mark(row, col);
            if (const auto found = colStatusRows.Find(key))
                if (const auto* person = std::get_if<std::shared_ptr<QVStatusRow>>(found.get());
                    person && blnSignedIn)
                    (*person)->User().ChatStatus = 1;
        }
    }
}
