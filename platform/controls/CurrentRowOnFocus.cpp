#include "CurrentRowOnFocus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QListView>
#include <QPoint>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace controls
{
namespace
{

bool RowHidden(const QAbstractItemView& view, int row)
{
    if (const auto* table = qobject_cast<const QTableView*>(&view))
        return table->isRowHidden(row);
    if (const auto* tree = qobject_cast<const QTreeView*>(&view))
        return tree->isRowHidden(row, view.rootIndex());
    if (const auto* list = qobject_cast<const QListView*>(&view))
        return list->isRowHidden(row);
    return false;
}

bool ColumnHidden(const QAbstractItemView& view, int column)
{
    if (const auto* table = qobject_cast<const QTableView*>(&view))
        return table->isColumnHidden(column);
    if (const auto* tree = qobject_cast<const QTreeView*>(&view))
        return tree->isColumnHidden(column);
    return false;
}

// The first cell of the first shown row whose cell is enabled, in the first shown column.
QModelIndex FirstRow(const QAbstractItemView& view)
{
    const QAbstractItemModel* model = view.model();
    const QModelIndex root = view.rootIndex();
    int column = 0;
    while (column < model->columnCount(root) && ColumnHidden(view, column))
        ++column;
    if (column >= model->columnCount(root))
        return {};
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, column, root);
        if (!RowHidden(view, row) && (model->flags(index) & Qt::ItemIsEnabled))
            return index;
    }
    return {};
}

bool Usable(const QAbstractItemView& view, const QModelIndex& index)
{
    return index.isValid() && !RowHidden(view, index.row()) &&
           !ColumnHidden(view, index.column()) && (index.flags() & Qt::ItemIsEnabled);
}

// The cell nearest the place the current one had (its row, or the nearest shown row below or
// above it, in its column or the first shown one), so that a refresh leaves the user where
// they were; without such a place, the first row.
QModelIndex NearestTo(const QAbstractItemView& view, QPoint place)
{
    const QAbstractItemModel* model = view.model();
    const QModelIndex root = view.rootIndex();
    const int rows = model->rowCount(root);
    if (place.y() < 0 || rows == 0)
        return FirstRow(view);
    int column = place.x();
    if (column >= model->columnCount(root) || ColumnHidden(view, column))
        column = FirstRow(view).column();
    if (column < 0)
        return {};
    const int from = std::min(place.y(), rows - 1);
    for (int row = from; row < rows; ++row) {
        const QModelIndex index = model->index(row, column, root);
        if (Usable(view, index))
            return index;
    }
    for (int row = from - 1; row >= 0; --row) {
        const QModelIndex index = model->index(row, column, root);
        if (Usable(view, index))
            return index;
    }
    return {};
}

void MakeRowCurrent(QAbstractItemView& view, QPoint place)
{
    if (!view.model() || !view.selectionModel() || view.currentIndex().isValid())
        return;
    const QModelIndex index = NearestTo(view, place);
    if (index.isValid())
        view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

// Follows a view the user has visited. Rows filled into it while it keeps the focus, or its
// current row taken away (rows removed, or cleared by a refresh that fills the rows again in
// place): once the filling is done, when the program made none current meanwhile, the place
// the current row had is current again, or the nearest shown row. A view without the focus
// gets it back when the focus comes.
class RefillWatch : public QObject
{
public:
    static constexpr const char* kName = "currentRowRefillWatch";

    explicit RefillWatch(QAbstractItemView* view) : QObject(view), m_view(view)
    {
        setObjectName(QLatin1String(kName));
    }

    static RefillWatch& Of(QAbstractItemView* view)
    {
        QObject* watch =
            view->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
        return watch ? *static_cast<RefillWatch*>(watch) : *new RefillWatch(view);
    }

    void Follow(QAbstractItemModel* model, QItemSelectionModel* selection)
    {
        if (model != m_model) {
            if (m_model)
                disconnect(m_model, nullptr, this, nullptr);
            m_model = model;
            m_place = {-1, -1};
            if (model) {
                connect(model, &QAbstractItemModel::rowsInserted, this, &RefillWatch::Filled);
                connect(model, &QAbstractItemModel::modelReset, this, &RefillWatch::Filled);
            }
        }
        if (selection != m_selection) {
            if (m_selection)
                disconnect(m_selection, nullptr, this, nullptr);
            m_selection = selection;
            if (selection)
                connect(selection, &QItemSelectionModel::currentChanged, this,
                        &RefillWatch::CurrentChanged);
        }
    }

    // The focus came: the place of the row taken away, or the first row.
    void FocusCame() { MakeRowCurrent(*m_view, m_place); }

private:
    void CurrentChanged(const QModelIndex& current, const QModelIndex& previous)
    {
        if (current.isValid()) {
            m_place = {-1, -1};
            return;
        }
        if (!previous.isValid())
            return;
        // The row at the view's own level that held it.
        QModelIndex top = previous;
        while (top.parent().isValid() && top.parent() != m_view->rootIndex())
            top = top.parent();
        m_place = {top.column(), top.row()};
        Filled();
    }

    void Filled()
    {
        if (m_pending || !m_view->hasFocus())
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            if (m_view->hasFocus())
                MakeRowCurrent(*m_view, m_place);
        });
    }

    QAbstractItemView* m_view;
    QPointer<QAbstractItemModel> m_model;
    QPointer<QItemSelectionModel> m_selection;
    QPoint m_place{-1, -1};
    bool m_pending = false;
};

class CurrentRowOnFocusFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        if (!view)
            return false;
        RefillWatch& watch = RefillWatch::Of(view);
        watch.Follow(view->model(), view->selectionModel());
        // A click makes its own row current.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            watch.FocusCame();
        return false;
    }
};

} // namespace

void InstallCurrentRowOnFocus()
{
    static QPointer<CurrentRowOnFocusFilter> filter;
    if (!filter && qApp) {
        filter = new CurrentRowOnFocusFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace controls
