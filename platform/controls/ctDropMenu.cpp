/*
 * Keeps a numbered list of entries over a Qt menu, so that callers work with numbers while the
 * list holds the actions. Adding an entry appends its action and ties it to its number; the other
 * calls look the number up and act on that action, and a choice comes back as a signal with the
 * same number. Numbers hold until the whole menu is cleared, since entries are not removed singly.
 */
#include "ctDropMenu.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace
{

// The picture set: a coloured plate with a short glyph each.
struct PictureLook {
    QRgb color;
    const char* glyph;
};
// Picture n is at index n - 1. A row too many fails to compile, but a missing one would leave a
// null glyph, so change the count and the rows together.
constexpr PictureLook kPictures[ctDropMenu::PictureCount] = {
    {0x4a7bd0, "S"}, {0x2e9e44, "I"}, {0xd03a3a, "O"}, {0xe0b020, "U"}, {0x6a5acd, "M"},
    {0x3c8dbc, "C"}, {0x1f6fb2, "O"}, {0xc0392b, "G"}, {0x16a085, "R"}, {0x8e44ad, "W"},
    {0xd35400, "N"}, {0xe67e22, "R"}, {0x27ae60, "@"}, {0x2980b9, "B"}, {0xf39c12, "!"},
    {0x34495e, "i"}, {0x7f8c8d, "A"}, {0x95a5a6, "x"}, {0x2c3e50, "F"}, {0x9b59b6, "N"},
    {0x555555, "T"},
};

QIcon drawPicture(const PictureLook& look)
{
    QPixmap pixmap(16, 16);
    // A new pixmap starts with undefined content, which would show at the rounded corners.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // QColor ignores the alpha byte of a QRgb, so these values with a zero top byte still paint
    // opaque.
    painter.setBrush(QColor(look.color));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(look.glyph));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

ctDropMenu::ctDropMenu(QObject* parent) : QObject(parent), m_menu(new QMenu) {}

// The menu has no parent widget to delete it; its sub-menus are its children and go with it.
ctDropMenu::~ctDropMenu()
{
    delete m_menu;
}

QIcon ctDropMenu::PictureIcon(int picture)
{
    static QList<QIcon> icons;
    if (picture < 1 || picture > PictureCount)
        return QIcon();
    // Drawn on first use, because pixmaps need a running GUI application, then shared by every
    // menu.
    if (icons.isEmpty())
        for (const PictureLook& look : kPictures)
            icons.append(drawPicture(look));
    return icons[picture - 1];
}

void ctDropMenu::Clear()
{
    m_menu->hide();
    m_menu->clear();
    // Clearing a menu deletes its own actions but not the sub-menus, which would otherwise pile up
    // as children.
    for (QMenu* sub : m_menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        delete sub;
    m_entries.clear();
    m_subMenu = nullptr;
    m_lastTopEntry = nullptr;
}

int ctDropMenu::AddEntry(const QString& text, bool separator, int level)
{
    QMenu* into = m_menu;
    if (level == 2 && m_lastTopEntry) {
        if (!m_subMenu) {
            m_subMenu = new QMenu(m_menu);
            m_lastTopEntry->setMenu(m_subMenu);
        }
        into = m_subMenu;
    } else {
        // Stored as 1, so that Level() tells where the entry really stands.
        level = 1;
    }
    QAction* action = separator ? into->addSeparator() : into->addAction(text);
    m_entries.append({action, level, 0});
    const int number = Count();
    // With levels 1, 2, 2, entry 2 creates the sub-menu and entry 3 joins it; the next level-1
    // entry resets it. A separator inside a sub-menu leaves it open for more.
    if (level == 1) {
        m_subMenu = nullptr;
        m_lastTopEntry = separator ? nullptr : action;
    }
    connect(action, &QAction::triggered, this, [this, number] { emit ItemClick(qint16(number)); });
    return number;
}

// The pointer goes into the list, so use it before entries are added or cleared.
const ctDropMenu::Entry* ctDropMenu::entry(int number) const
{
    return number >= 1 && number <= Count() ? &m_entries[number - 1] : nullptr;
}

QIcon ctDropMenu::SetPictureIcon(int picture) const
{
    // A supplied set counts even when empty: it then gives null icons, not the plates.
    if (!m_pictures)
        return PictureIcon(picture);
    return picture >= 1 && picture <= m_pictures->size() ? m_pictures->at(picture - 1) : QIcon();
}

void ctDropMenu::SetPictureSet(const QList<QIcon>& pictures)
{
    m_pictures = pictures;
    for (const Entry& e : m_entries)
        if (!e.action->isSeparator())
            applyPicture(e);
}

// The number stays stored while pictures are off, so switching them on brings the icon back.
void ctDropMenu::applyPicture(const Entry& e) const
{
    e.action->setIcon(m_showPictures ? SetPictureIcon(e.picture) : QIcon());
}

void ctDropMenu::SetPicture(int number, int picture)
{
    if (number < 1 || number > Count())
        return;
    m_entries[number - 1].picture = picture;
    applyPicture(m_entries[number - 1]);
}

int ctDropMenu::Picture(int number) const
{
    const Entry* e = entry(number);
    return e ? e->picture : 0;
}

void ctDropMenu::SetEnabled(int number, bool enabled)
{
    if (const Entry* e = entry(number))
        e->action->setEnabled(enabled);
}

bool ctDropMenu::Enabled(int number) const
{
    const Entry* e = entry(number);
    return e && e->action->isEnabled();
}

QString ctDropMenu::Text(int number) const
{
    const Entry* e = entry(number);
    return e ? e->action->text() : QString();
}

bool ctDropMenu::IsSeparator(int number) const
{
    const Entry* e = entry(number);
    return e && e->action->isSeparator();
}

int ctDropMenu::Level(int number) const
{
    const Entry* e = entry(number);
    return e ? e->level : 0;
}

void ctDropMenu::SetShowPictures(bool on)
{
    m_showPictures = on;
    for (const Entry& e : m_entries)
        applyPicture(e);
}

void ctDropMenu::PopUp(const QPoint& screenPoint)
{
    m_menu->popup(screenPoint);
}

QAction* ctDropMenu::Action(int number) const
{
    const Entry* e = entry(number);
    return e ? e->action : nullptr;
}
