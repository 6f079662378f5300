#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <optional>

class QAction;
class QMenu;

// A pop-up menu whose entries are numbered from 1 in the order they are added, separators
// included. An entry stands at level 1, or at level 2 under the level-1 entry added before it,
// which then opens a sub-menu. An entry may show one picture of the menu's numbered set (its
// window's own, or else the menu's lettered plates) and may be disabled. Choosing an entry raises
// ItemClick with its number; an entry that opens a sub-menu is never chosen itself.
class ctDropMenu : public QObject
{
    Q_OBJECT

public:
    // The numbers of the picture set.
    static constexpr int PictureCount = 21;

    explicit ctDropMenu(QObject* parent = nullptr);
    ~ctDropMenu() override;

    // Free text kept for the host.
    QString Tag;

    // Removes every entry (a menu on screen closes first).
    void Clear();
    // Adds an entry and answers its number. A level-2 entry right after a separator, or with no
    // entry before it, stands at level 1.
    int AddEntry(const QString& text, bool separator = false, int level = 1);
    int Count() const { return int(m_entries.size()); }

    // The window's own pictures: picture n of the set is pictures[n - 1]; the entries shown
    // take them at once. Without a set of its own the menu shows its lettered plates.
    void SetPictureSet(const QList<QIcon>& pictures);
    // Picture 1 to the size of the set; 0 (or any other number) shows none.
    void SetPicture(int entry, int picture);
    int Picture(int entry) const;
    void SetEnabled(int entry, bool enabled);
    bool Enabled(int entry) const;
    QString Text(int entry) const;
    bool IsSeparator(int entry) const;
    int Level(int entry) const;

    // Pictures beside the entries are shown only while this is on; off at start.
    void SetShowPictures(bool on);
    bool ShowPictures() const { return m_showPictures; }

    // Opens the menu with its top left corner at a screen point in pixels, and returns at once.
    void PopUp(const QPoint& screenPoint);
    // The menu on screen (also while it is closed); for hosts that need to reach it.
    QMenu* Menu() const { return m_menu; }
    // The entry's action (nullptr for no such entry), as the menu holds it.
    QAction* Action(int entry) const;

    // The picture of that number of the menu's set; a null icon outside it.
    QIcon SetPictureIcon(int picture) const;
    // The lettered plate of that number; a null icon outside 1 to PictureCount.
    static QIcon PictureIcon(int picture);

signals:
    void ItemClick(qint16 entry);

private:
    struct Entry {
        QAction* action = nullptr;
        int level = 1;
        int picture = 0;
    };
    const Entry* entry(int number) const;
    void applyPicture(const Entry& e) const;

    QMenu* m_menu;
    QList<Entry> m_entries;
    // The sub-menu that level-2 entries go to: that of the last level-1 entry.
    QMenu* m_subMenu = nullptr;
    QAction* m_lastTopEntry = nullptr;
    bool m_showPictures = false;
    std::optional<QList<QIcon>> m_pictures;
};
