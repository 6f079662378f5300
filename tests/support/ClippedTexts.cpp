#include "ClippedTexts.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QtMath>

namespace
{

QString Shown(const QString& text)
{
    return QString(text).remove(QLatin1Char('&'));
}

QString Name(const QWidget* widget, const QString& text)
{
    const QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
    return name + QStringLiteral(": ") + text;
}

// The rect, in the widget's coordinates, is inside every ancestor up to the window.
bool InSight(const QWidget* widget, const QRect& rect)
{
    QRect seen = rect;
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        seen.translate(w->pos());
        if (!w->parentWidget()->rect().contains(seen))
            return false;
    }
    return true;
}

// The size of the label's text, each of its lines whole.
QSize TextSize(const QLabel* label)
{
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        return QSize(qCeil(document.idealWidth()), label->fontMetrics().height());
    }
    const QString text =
        label->textFormat() == Qt::PlainText ? label->text() : Shown(label->text());
    return label->fontMetrics().boundingRect(QRect(), Qt::TextExpandTabs, text).size();
}

bool LabelFits(const QLabel* label)
{
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    if (label->wordWrap())
        return label->heightForWidth(label->width()) <= label->height() &&
               InSight(label, label->contentsRect());
    const QSize text = TextSize(label);
    if (text.width() > room.width() || text.height() > room.height() + 1)
        return false;
    return InSight(label,
                   QStyle::alignedRect(label->layoutDirection(), label->alignment(), text, room));
}

// Where a push button, check box or radio button draws its caption (and icon), in its own
// coordinates, and the room its style gives it; no room for other buttons.
QRect ButtonCaption(QAbstractButton* button, QRect& room)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<QPushButton*>(button))
        return room = QRect();
    if (auto* push = qobject_cast<QPushButton*>(button); push && push->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    room = button->style()->subElementRect(contents, &option, button);
    // A caption of several lines is as wide as its longest.
    int width = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
    if (!button->icon().isNull())
        width += button->iconSize().width() + 4;
    return QStyle::alignedRect(button->layoutDirection(),
                               contents == QStyle::SE_PushButtonContents
                                   ? Qt::AlignCenter
                                   : Qt::AlignLeft | Qt::AlignVCenter,
                               QSize(width, room.height()), room);
}

bool ButtonFits(QAbstractButton* button)
{
    QRect room;
    const QRect caption = ButtonCaption(button, room);
    return !room.isValid() || (caption.width() <= room.width() && InSight(button, caption));
}

// A push button drawn over an earlier sibling's caption, if any.
QPushButton* ButtonOver(QPushButton* button)
{
    QRect room;
    const QRect caption = ButtonCaption(button, room).translated(button->pos());
    const QObjectList& siblings = button->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(button) + 1; i < siblings.size(); ++i) {
        auto* over = qobject_cast<QPushButton*>(siblings.at(i));
        if (over && over->isVisible() && over->geometry().intersects(caption))
            return over;
    }
    return nullptr;
}

// A line edit's text shows whole where it needs no scrolling: its two-pixel margins each side
// and the caret.
bool EditFits(const QLineEdit* edit, const QString& text)
{
    const QMargins margins = edit->textMargins();
    return edit->fontMetrics().horizontalAdvance(text) + 1 <=
           edit->contentsRect().width() - 4 - margins.left() - margins.right();
}

bool HeaderFits(const QHeaderView* header, int section, QString* text)
{
    *text = header->model()->headerData(section, header->orientation()).toString();
    if (text->isEmpty() || header->isSectionHidden(section) || header->sectionSize(section) <= 0)
        return true;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return header->fontMetrics().horizontalAdvance(*text) + 2 * margin <=
           header->sectionSize(section);
}

} // namespace

QStringList ClippedTexts(QWidget& window)
{
    QStringList clipped;
    const auto visible = [](const QWidget* w) { return w->isVisible() && w->width() > 0; };
    for (QLabel* label : window.findChildren<QLabel*>())
        if (visible(label) && !label->text().isEmpty() && !LabelFits(label))
            clipped << Name(label, label->text());
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (visible(button) && !button->text().isEmpty() && !ButtonFits(button))
            clipped << Name(button, button->text());
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (const QPushButton* over =
                visible(button) && !button->text().isEmpty() ? ButtonOver(button) : nullptr)
            clipped << Name(button, button->text()) + QStringLiteral(" (under ") +
                           Name(over, over->text()) + u')';
    for (QGroupBox* group : window.findChildren<QGroupBox*>())
        if (visible(group) && !group->title().isEmpty() &&
            group->fontMetrics().horizontalAdvance(Shown(group->title())) + 12 > group->width())
            clipped << Name(group, group->title());
    for (QAbstractSpinBox* box : window.findChildren<QAbstractSpinBox*>())
        if (const auto* edit = box->findChild<QLineEdit*>();
            visible(box) && edit && !EditFits(edit, edit->text()))
            clipped << Name(box, edit->text());
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
        // One sized to a minimum length holds data whose long entries it cuts.
        if (!visible(combo) || combo->currentText().isEmpty() ||
            combo->sizeAdjustPolicy() == QComboBox::AdjustToMinimumContentsLengthWithIcon)
            continue;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        if (combo->fontMetrics().horizontalAdvance(combo->currentText()) + 2 > field.width())
            clipped << Name(combo, combo->currentText());
    }
    for (QTabBar* tabs : window.findChildren<QTabBar*>()) {
        if (!visible(tabs))
            continue;
        const bool across =
            tabs->shape() == QTabBar::RoundedWest || tabs->shape() == QTabBar::RoundedEast ||
            tabs->shape() == QTabBar::TriangularWest || tabs->shape() == QTabBar::TriangularEast;
        for (int i = 0; i < tabs->count(); ++i) {
            // The captions' own blanks are padding: the words must show, inside the window.
            const QRect tab = tabs->tabRect(i);
            const int room = across ? tab.height() : tab.width();
            const QString words = Shown(tabs->tabText(i)).trimmed();
            if (tabs->isTabVisible(i) &&
                (tabs->fontMetrics().horizontalAdvance(words) + 4 > room || !InSight(tabs, tab)))
                clipped << Name(tabs, tabs->tabText(i));
        }
    }
    for (QHeaderView* header : window.findChildren<QHeaderView*>()) {
        if (!visible(header) || header->orientation() != Qt::Horizontal || !header->model())
            continue;
        for (int section = 0; section < header->count(); ++section)
            if (QString text; !HeaderFits(header, section, &text))
                clipped << Name(header->parentWidget(), QStringLiteral("column ") + text);
    }
    return clipped;
}

QString ClippedTitle(const QMessageBox& box)
{
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int wanted = metrics.horizontalAdvance(box.windowTitle()) + 4 * metrics.height();
    return box.width() >= wanted ? QString()
                                 : QStringLiteral("%1 (%2 of %3 pixels)")
                                       .arg(box.windowTitle())
                                       .arg(box.width())
                                       .arg(wanted);
}
