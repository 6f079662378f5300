#include "frmQVReadNotes.h"

#include "Dialogs.h"
#include "EnterKey.h"
#include "ErrorFrame.h"
#include "QVCancelRole.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVMessagesRequests.h"
#include "QVSettings.h"
#include "QVSpreadColumnNotes.h"
#include "QVUser.h"
#include "QVWaitCursor.h"
#include "RegionalDateTime.h"
#include "SpreadGrid.h"
#include "Twips.h"
#include "frmQVLeaveNote.h"
#include "modQVErrorManagement.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

const QColor frmQVReadNotes::UnansweredColor(255, 255, 0);
const QColor frmQVReadNotes::AcceptedColor(0, 255, 0);
const QColor frmQVReadNotes::RejectedColor(255, 0, 0);
const QColor frmQVReadNotes::LeftByColor(0, 0, 255);

namespace
{

// The short date, a blank and the long time, in the user's regional form.
QString DateTimeText(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    return text::RegionalDateTimeText(QDateTime(value.date(), QTime(0, 0))) + u' ' +
           text::RegionalDateTimeText(QDateTime(text::DayZero(), value.time()));
}

// A server time as the user's local date-time text.
QString ServerDateText(const QString& strServerTime)
{
    return DateTimeText(QVMain::Functions().DateOffset(strServerTime));
}

QLabel* Swatch(const QColor& color, const QString& strWords, QWidget* parent)
{
    auto* swatch = new QLabel(parent);
    swatch->setFixedSize(TwipsToPixels(255), TwipsToPixels(195));
    swatch->setAutoFillBackground(true);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, color);
    swatch->setPalette(palette);
    swatch->setFrameShape(QFrame::Box);
    swatch->setToolTip(strWords);
    return swatch;
}

QToolButton* Picture(QStyle::StandardPixmap pixmap, QPushButton* button)
{
    auto* picture = new QToolButton(button);
    picture->setIcon(button->style()->standardIcon(pixmap));
    picture->setAutoRaise(true);
    picture->setFocusPolicy(Qt::NoFocus);
    picture->setGeometry(3, 2, 18, 18);
    picture->hide();
    return picture;
}

} // namespace

frmQVReadNotes::frmQVReadNotes()
{
    setObjectName(QStringLiteral("frmQVReadNotes"));
    setWindowTitle(QStringLiteral("Read Notes"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(TwipsToPixels(11025), TwipsToPixels(8520));

    gridNotes = new SpreadGrid(this);
    gridNotes->setObjectName(QStringLiteral("gridNotes"));
    gridNotes->setFixedSize(TwipsToPixels(10725), TwipsToPixels(4260));
    gridNotes->verticalHeader()->hide();
    gridNotes->installEventFilter(this);
    gridNotes->viewport()->installEventFilter(this);
    gridNotes->viewport()->setMouseTracking(true);
    connect(gridNotes, &QTableWidget::cellClicked, this,
            [this](int row, int column) { gridNotes_Click(column + 1, row + 1); });

    QFont bold = font();
    bold.setBold(true);
    auto* lblFrom = new QLabel(QStringLiteral("From:"), this);
    lblFrom->setFont(bold);
    lblFromValue = new QLabel(this);
    lblFromValue->setObjectName(QStringLiteral("lblFromValue"));
    lblFromValue->setTextFormat(Qt::PlainText);
    auto* lblDateSent = new QLabel(QStringLiteral("Date Sent:"), this);
    lblDateSent->setFont(bold);
    lblDateSentValue = new QLabel(this);
    lblDateSentValue->setObjectName(QStringLiteral("lblDateSentValue"));

    cmdAccept = new QPushButton(QStringLiteral("      &Accept"), this);
    cmdAccept->setObjectName(QStringLiteral("cmdAccept"));
    connect(cmdAccept, &QPushButton::clicked, this, &frmQVReadNotes::cmdAccept_Click);
    picAccept = Picture(QStyle::SP_DialogApplyButton, cmdAccept);
    picAccept->setObjectName(QStringLiteral("picAccept"));
    connect(picAccept, &QToolButton::clicked, this, &frmQVReadNotes::picAccept_Click);
    cmdReject = new QPushButton(QStringLiteral("      &Reject"), this);
    cmdReject->setObjectName(QStringLiteral("cmdReject"));
    connect(cmdReject, &QPushButton::clicked, this, &frmQVReadNotes::cmdReject_Click);
    picReject = Picture(QStyle::SP_DialogCancelButton, cmdReject);
    picReject->setObjectName(QStringLiteral("picReject"));
    connect(picReject, &QToolButton::clicked, this, &frmQVReadNotes::picReject_Click);
    cmdAccept->hide();
    cmdReject->hide();

    lblAcceptedMessage = new QLabel(this);
    lblAcceptedMessage->setObjectName(QStringLiteral("lblAcceptedMessage"));
    lblAcceptedMessage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblAcceptedMessage->setFont(bold);
    lblAcceptedMessage->hide();

    txtMessageText = new QPlainTextEdit(this);
    txtMessageText->setObjectName(QStringLiteral("txtMessageText"));
    txtMessageText->setReadOnly(true);
    txtMessageText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* legend = new QGroupBox(QStringLiteral("Color Legend"), this);
    auto* legendLayout = new QHBoxLayout(legend);
    const std::pair<QColor, QString> entries[] = {
        {UnansweredColor, QStringLiteral("Unaccepted Event")},
        {AcceptedColor, QStringLiteral("Accepted Event")},
        {RejectedColor, QStringLiteral("Rejected Event")}};
    for (const auto& [color, words] : entries) {
        legendLayout->addWidget(Swatch(color, words, legend));
        auto* label = new QLabel(words, legend);
        label->setToolTip(words);
        legendLayout->addWidget(label);
    }

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    new QVCancelRole(this, cmdClose);
    connect(cmdClose, &QPushButton::clicked, this, &frmQVReadNotes::cmdClose_Click);

    auto* header = new QGridLayout;
    header->addWidget(lblFrom, 0, 0);
    header->addWidget(lblFromValue, 0, 1);
    header->addWidget(lblDateSent, 1, 0);
    header->addWidget(lblDateSentValue, 1, 1);
    header->setColumnStretch(1, 1);
    header->addWidget(cmdAccept, 0, 2);
    header->addWidget(cmdReject, 0, 3);
    header->addWidget(lblAcceptedMessage, 1, 2, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(legend);
    bottom->addStretch();
    bottom->addWidget(cmdClose, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gridNotes);
    layout->addLayout(header);
    layout->addWidget(txtMessageText, 1);
    layout->addLayout(bottom);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmQVReadNotes::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void frmQVReadNotes::Form_Load()
{
    const QVSpreadColumnNotes& NotesCol = QVMain::SpreadColumnNotes();
    FormatNotesGrid();
    FormatGridSize();
    LoadNotes();
    if (!IsLoaded() || isHidden())
        return;
    if (gridNotes->MaxRows() > 0)
        gridNotes->setCurrentCell(0, NotesCol.DateAdded - 1);
    gridNotes_Click(NotesCol.DateAdded, 1);
    gridNotes->setFocus();
}

void frmQVReadNotes::FormatNotesGrid()
{
    const QVSpreadColumnNotes& NotesCol = QVMain::SpreadColumnNotes();
    SpreadGrid& grid = *gridNotes;
    grid.SetMaxCols(NotesCol.MaxColumns);
    grid.SetText(0, NotesCol.Delete, QStringLiteral("Delete"));
    grid.SetText(0, NotesCol.DateAdded, QStringLiteral("Date Added"));
    grid.SetText(0, NotesCol.LeftBy, QStringLiteral("Left By / Reply"));
    grid.SetText(0, NotesCol.MessageText, QStringLiteral("Message Text"));
    grid.SetText(0, NotesCol.DateRead, QStringLiteral("Date Read"));
    FormatGridSize();
    grid.SetCellType(-1, NotesCol.Delete, SpreadGrid::CellType::CheckBox);
    grid.SetHAlign(-1, NotesCol.Delete, Qt::AlignCenter);
}

void frmQVReadNotes::FormatGridSize()
{
    const QVSpreadColumnNotes& NotesCol = QVMain::SpreadColumnNotes();
    SpreadGrid& grid = *gridNotes;
    grid.SetReDraw(false);
    const int widths[] = {400, 2200, 1500, 3000, 2200};
    // A column is never narrower than its header's text in the header's font.
    const QHeaderView* header = grid.horizontalHeader();
    for (int col = 1; col <= NotesCol.MaxColumns; ++col)
        grid.SetColWidth(
            col, std::max(widths[col - 1], PixelsToTwips(header->sectionSizeHint(col - 1))));
    int sum = 0;
    for (int col = 1; col <= NotesCol.MaxColumns; ++col)
        sum += grid.ColWidth(col);
    grid.SetColWidth(NotesCol.MessageText, PixelsToTwips(grid.width()) - (sum - 2500));
    grid.SetReDraw(true);
}

void frmQVReadNotes::LoadNotes()
{
    QVWaitCursor wait;
    if (!QVMain::Settings().NetworkConnected(false))
        return;
    bool blnUnload = false;
    RunWithErrorFrame(QStringLiteral("frmQVReadNotes:LoadNotes"), [&] {
        QString g_strSQL =
            QStringLiteral("qv_GetContactNotes ") + QString::number(SelectedContact->ContactSys) +
            QStringLiteral(", NULL, NULL, ") + QString::number(SelectedContact->UserSys);
        QVMain::Functions().ClearCollection(colNotes);
        gridNotes->SetMaxRows(0);
        qint32 lngEstimatedQueryTime = 0;
        const RecordsetPtr rsNotes =
            QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
        if (!rsNotes) {
            blnUnload = true;
            return;
        }
        gridNotes->SetReDraw(false);
        qint32 lngCurrentRow = 0;
        for (; !rsNotes->Eof(); rsNotes->MoveNext()) {
            ++lngCurrentRow;
            auto objNote = std::make_shared<QVNotes>();
            objNote->FillObjectWithRecordSet(rsNotes);
            colNotes.Add(objNote, objNote->Key());
            AddNoteRow(*objNote, lngCurrentRow);
        }
        gridNotes->SetReDraw(true);
    });
    gridNotes->SetReDraw(true);
    if (blnUnload)
        close();
}

void frmQVReadNotes::AddNoteRow(const QVNotes& objNote, qint32& lngCurrentRow)
{
    const QVSpreadColumnNotes& NotesCol = QVMain::SpreadColumnNotes();
    SpreadGrid& grid = *gridNotes;
    const int row = lngCurrentRow;
    grid.SetMaxRows(row);
    grid.SetText(row, NotesCol.MessageText, objNote.MessageText);
    grid.SetText(row, NotesCol.DateAdded, ServerDateText(objNote.DateAdded));
    grid.SetText(row, NotesCol.DateRead,
                 objNote.DateRead.isEmpty() ? QString() : ServerDateText(objNote.DateRead));
    grid.SetText(row, NotesCol.LeftBy, objNote.LeftByName);
    grid.SetRowItemData(row, objNote.NoteSys.toInt());
    grid.SetLocked(row, -1, true);
    SetRowBold(row, objNote.DateRead.isEmpty());
    grid.SetForeColor(row, NotesCol.LeftBy, LeftByColor);
    if (objNote.EventRequest == 1) {
        const QColor color = objNote.EventStatus == 1   ? AcceptedColor
                             : objNote.EventStatus == 2 ? RejectedColor
                                                        : UnansweredColor;
        grid.SetBackColor(row, -1, color);
    }
}

// The row's font: "Microsoft Sans Serif" at 8 points, the author underlined.
void frmQVReadNotes::SetRowBold(int row, bool bold)
{
    const QVSpreadColumnNotes& NotesCol = QVMain::SpreadColumnNotes();
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setPointSize(8);
    font.setBold(bold);
    for (int col = 1; col <= gridNotes->MaxCols(); ++col) {
        if (QTableWidgetItem* cell = gridNotes->item(row - 1, col - 1)) {
            QFont cellFont = font;
            cellFont.setUnderline(col == NotesCol.LeftBy);
            cell->setFont(cellFont);
        }
    }
}

std::shared_ptr<QVNotes> frmQVReadNotes::RowNote(int row) const
{
    if (row < 1 || row > gridNotes->MaxRows())
        return nullptr;
    return colNotes.Find(QString::number(gridNotes->RowItemData(row)));
}

void frmQVReadNotes::ShowPanel(const QVNotes& note)
{
    lblFromValue->setText(note.LeftByName);
    lblDateSentValue->setText(ServerDateText(note.DateAdded));
    txtMessageText->setPlainText(note.MessageText);
}

void frmQVReadNotes::ClearPanel()
{
    txtMessageText->clear();
    lblDateSentValue->clear();
    lblFromValue->clear();
}

void frmQVReadNotes::ShowAnswer(const QVNotes& note)
{
    cmdAccept->hide();
    cmdReject->hide();
    picAccept->hide();
    picReject->hide();
    lblAcceptedMessage->hide();
    if (note.EventRequest != 1)
        return;
    switch (note.EventStatus) {
    case 0:
        cmdAccept->show();
        cmdReject->show();
        picAccept->show();
        picReject->show();
        break;
    case 1:
        lblAcceptedMessage->setText(QStringLiteral("This Event has been Accepted."));
        lblAcceptedMessage->show();
        break;
    case 2:
        lblAcceptedMessage->setText(QStringLiteral("This Event has been Rejected."));
        lblAcceptedMessage->show();
        break;
    default:
        break;
    }
}

void frmQVReadNotes::gridNotes_Click(qint32 Col, qint32 Row)
{
    const QVSpreadColumnNotes& NotesCol = QVMain::SpreadColumnNotes();
    if (!QVMain::Settings().NetworkConnected(false))
        return;
    RunWithErrorFrame(QStringLiteral("frmQVReadNotes:gridNotes_Click"), [&] {
        gridNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
        const std::shared_ptr<QVNotes> note = RowNote(Row);
        if (!note)
            return;
        ShowPanel(*note);
        ShowAnswer(*note);

        if (note->DateRead.isEmpty()) {
            QString g_strSQL = QStringLiteral("EXEC qv_SetNoteRead ") +
                               QString::number(QVMain::ActiveUser().UserSys()) +
                               QStringLiteral(", ") + note->NoteSys;
            qint32 lngEstimatedQueryTime = 0;
            QVMain::DataAccess().ExecuteSQLFromWeb(g_strSQL, lngEstimatedQueryTime);
            SetRowBold(Row, false);
            const QDateTime now = QDateTime::currentDateTime();
            gridNotes->SetText(Row, NotesCol.DateRead, DateTimeText(now));
            note->DateRead = QVMain::Functions().InverseDateOffset(text::RegionalDateTimeText(now));
        }

        if (Col == NotesCol.Delete) {
            const int answer = dialogs::MsgBox(
                QStringLiteral("Are you sure you wish to delete this note?"),
                dialogs::vbYesNo + dialogs::vbQuestion, QStringLiteral("Delete this note?"));
            if (answer != dialogs::vbYes)
                return;
            if (!DeleteNote(*note)) {
                modQVErrorManagement::TellRefusal(
                    QStringLiteral("Sorry, the note could not be deleted."), dialogs::vbExclamation,
                    QStringLiteral("Note Not Deleted"));
                return;
            }
            gridNotes->removeRow(Row - 1);
            ClearPanel();
            if (const std::shared_ptr<QVNotes> shown = RowNote(gridNotes->ActiveRow()))
                ShowPanel(*shown);
        } else if (Col == NotesCol.LeftBy) {
            Reply(*note);
        }
    });
}

// True when the server confirms the note is gone.
bool frmQVReadNotes::DeleteNote(const QVNotes& note)
{
    QVDataAccess& gateway = QVMain::DataAccess();
    QString g_strSQL = QStringLiteral("EXEC qv_DeleteNote ") + note.NoteSys + QStringLiteral(", ") +
                       QString::number(QVMain::ActiveUser().UserSys());
    qint32 lngEstimatedQueryTime = 0;
    const RecordsetPtr rsResult = gateway.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
    return rsResult && !rsResult->Eof() &&
           gateway.DBOLong(rsResult->Fields(QStringLiteral("Result"))) == 1;
}

void frmQVReadNotes::Reply(const QVNotes& note)
{
    auto author = std::make_shared<QVContact>();
    author->LoadContactDetails(note.LeftBySys.toInt());
    frmQVLeaveNote& form = frmQVLeaveNote::Form();
    form.SelectedContact = author;
    form.show();
}

void frmQVReadNotes::AcceptRejectNote(qint16 intStatus)
{
    const QVSpreadColumnNotes& NotesCol = QVMain::SpreadColumnNotes();
    RunWithErrorFrame(QStringLiteral("frmQVReadNotes:AcceptRejectNote"), [&] {
        const int row = gridNotes->ActiveRow();
        const std::shared_ptr<QVNotes> note = RowNote(row);
        if (!note)
            return;
        QString g_strSQL = QStringLiteral("EXEC qv_EventAcceptStatus ") + note->NoteSys +
                           QStringLiteral(", ") + QString::number(intStatus);
        qint32 lngEstimatedQueryTime = 0;
        QVMain::DataAccess().ExecuteSQLFromWeb(g_strSQL, lngEstimatedQueryTime);
        note->EventStatus = intStatus;
        gridNotes_Click(NotesCol.DateAdded, row);
    });
}

void frmQVReadNotes::cmdAccept_Click()
{
    if (!QVMain::Settings().NetworkConnected(false))
        return;
    AcceptRejectNote(1);
    gridNotes->SetBackColor(gridNotes->ActiveRow(), -1, AcceptedColor);
}

void frmQVReadNotes::cmdReject_Click()
{
    if (!QVMain::Settings().NetworkConnected(false))
        return;
    AcceptRejectNote(2);
    gridNotes->SetBackColor(gridNotes->ActiveRow(), -1, RejectedColor);
}

void frmQVReadNotes::picAccept_Click()
{
    cmdAccept_Click();
}

void frmQVReadNotes::picReject_Click()
{
    cmdReject_Click();
}

void frmQVReadNotes::cmdClose_Click()
{
    close();
}

void frmQVReadNotes::UpdatePointer(const QPoint& position)
{
    const QVSpreadColumnNotes& NotesCol = QVMain::SpreadColumnNotes();
    int row = 0;
    int col = 0;
    QWidget* viewport = gridNotes->viewport();
    if (!gridNotes->GetCellFromScreenCoord(position, &row, &col) || col != NotesCol.LeftBy) {
        viewport->setCursor(Qt::ArrowCursor);
        return;
    }
    if (!m_linkCursor) {
        const QPixmap link(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("icons/link.cur")));
        m_linkCursor = link.isNull() ? std::optional<QCursor>() : QCursor(link, 0, 0);
    }
    if (*m_linkCursor)
        viewport->setCursor(**m_linkCursor);
}

bool frmQVReadNotes::eventFilter(QObject* watched, QEvent* event)
{
    const QVSpreadColumnNotes& NotesCol = QVMain::SpreadColumnNotes();
    if (watched == gridNotes && event->type() == QEvent::KeyPress) {
        // The author's name is the reply link: Space or Enter on it acts as the click.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = gridNotes->currentIndex();
        if (((key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) ||
             forms::IsPlainEnter(*key)) &&
            current.isValid() && current.column() + 1 == NotesCol.LeftBy) {
            gridNotes_Click(NotesCol.LeftBy, current.row() + 1);
            return true;
        }
    } else if (watched == gridNotes && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            gridNotes_Click(NotesCol.DateAdded, gridNotes->ActiveRow());
    } else if (watched == gridNotes->viewport() && event->type() == QEvent::MouseMove) {
        UpdatePointer(static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void frmQVReadNotes::UpdateNoteCount()
{
    if (QVMain::Settings().NetworkConnected(false))
        QVMessagesRequests::Current().UpdateNoteCountFromDatabase();
}

void frmQVReadNotes::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() &&
        !FormUnloaded())
        Form_LostFocus();
}

void frmQVReadNotes::Form_LostFocus()
{
    UpdateNoteCount();
}

void frmQVReadNotes::Form_Unload(int&)
{
    UpdateNoteCount();
}
