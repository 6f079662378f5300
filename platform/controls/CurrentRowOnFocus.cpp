#include "CurrentRowOnFocus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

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

void MakeFirstRowCurrent(QAbstractItemView& view)
{
    if (!view.model() || !view.selectionModel() || view.currentIndex().isValid())
        return;
    const QModelIndex first = FirstRow(view);
    if (first.isValid())
        view.selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
}

// Rows filled into a view that keeps the focus: the first is made current once the filling is
// done, when the program made none current meanwhile.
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

    void Follow(QAbstractItemModel* model)
    {
        if (model == m_model)
            return;
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (!model)
            return;
        connect(model, &QAbstractItemModel::rowsInserted, this, &RefillWatch::Filled);
        connect(model, &QAbstractItemModel::modelReset, this, &RefillWatch::Filled);
    }

private:
    void Filled()
    {
        if (m_pending || !m_view->hasFocus())
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            if (m_view->hasFocus())
                MakeFirstRowCurrent(*m_view);
        });
    }

    QAbstractItemView* m_view;
    QPointer<QAbstractItemModel> m_model;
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
        RefillWatch::Of(view).Follow(view->model());
        // A click makes its own row current.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            MakeFirstRowCurrent(*view);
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
