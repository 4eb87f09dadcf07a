#include "activity/EventStrip.h"

#include <QAccessible>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <algorithm>

namespace activity {

EventStrip::EventStrip(QWidget* parent) : QListView(parent) {
    // By pixel whatever the style prefers: the scroll bar's value is the offset of the rows, and
    // a step of it or of the wheel is a row.
    setVerticalScrollMode(ScrollPerPixel);
}

void EventStrip::setModel(QAbstractItemModel* model) {
    if (this->model()) disconnect(this->model(), &QAbstractItemModel::rowsRemoved, this, &EventStrip::RowsRemoved);
    QListView::setModel(model);
    row_size_ = {};
    if (model) connect(model, &QAbstractItemModel::rowsRemoved, this, &EventStrip::RowsRemoved);
}

int EventStrip::Rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

QSize EventStrip::RowSize() const {
    if (row_size_.isValid() || Rows() == 0) return row_size_;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex first = model()->index(0, modelColumn(), rootIndex());
    row_size_ = itemDelegateForIndex(first)->sizeHint(option, first);
    return row_size_;
}

int EventStrip::RowWidth() const { return std::max(RowSize().width(), viewport()->width()); }

int EventStrip::RowsInView() const {
    const int height = RowSize().height();
    return height > 0 ? std::max(1, viewport()->height() / height) : 1;
}

QRect EventStrip::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn()) return {};
    const int height = RowSize().height();
    return {-horizontalOffset(), index.row() * height - verticalOffset(), RowWidth(), height};
}

QModelIndex EventStrip::indexAt(const QPoint& point) const {
    const int height = RowSize().height();
    const int x = point.x() + horizontalOffset();
    const int y = point.y() + verticalOffset();
    if (height <= 0 || x < 0 || x >= RowWidth() || y < 0 || y / height >= Rows()) return {};
    return model()->index(y / height, modelColumn(), rootIndex());
}

void EventStrip::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const QRect rect = visualRect(index);
    if (!rect.isValid()) return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    const bool above = hint == EnsureVisible && rect.top() < area.top();
    const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
    QScrollBar* bar = verticalScrollBar();
    if (hint == PositionAtTop || above) {
        bar->setValue(bar->value() + rect.top());
    } else if (hint == PositionAtBottom || below) {
        bar->setValue(bar->value() + std::min(rect.top(), rect.bottom() - area.height() + 1));
    } else if (hint == PositionAtCenter) {
        bar->setValue(bar->value() + rect.top() - (area.height() - rect.height()) / 2);
    }
}

void EventStrip::doItemsLayout() {
    // Asked for after a change of font, style or delegate: the rows' size is measured again.
    row_size_ = {};
    QAbstractItemView::doItemsLayout();
}

QModelIndex EventStrip::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int rows = Rows();
    if (rows == 0) return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return model()->index(0, modelColumn(), rootIndex());
    // A page keeps the row it leaves in view: one row fewer than the viewport holds.
    const int page = std::max(1, RowsInView() - 1);
    int row = current.row();
    switch (action) {
        case MoveUp:
        case MovePrevious: row -= 1; break;
        case MoveDown:
        case MoveNext: row += 1; break;
        case MovePageUp: row -= page; break;
        case MovePageDown: row += page; break;
        case MoveHome: row = 0; break;
        case MoveEnd: row = rows - 1; break;
        case MoveLeft:
        case MoveRight: break;  // one column
    }
    return model()->index(std::clamp(row, 0, rows - 1), modelColumn(), rootIndex());
}

int EventStrip::horizontalOffset() const { return horizontalScrollBar()->value(); }

int EventStrip::verticalOffset() const { return verticalScrollBar()->value(); }

bool EventStrip::isIndexHidden(const QModelIndex&) const { return false; }

void EventStrip::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel()) return;
    const QRect area = rect.normalized().translated(horizontalOffset(), verticalOffset());
    const int height = RowSize().height();
    QItemSelection selection;
    if (height > 0 && area.right() >= 0 && area.left() < RowWidth() && area.bottom() >= 0) {
        const int first = std::max(0, area.top()) / height;
        const int last = std::min(Rows() - 1, area.bottom() / height);
        if (first <= last) {
            selection.select(model()->index(first, modelColumn(), rootIndex()), model()->index(last, modelColumn(), rootIndex()));
        }
    }
    selectionModel()->select(selection, command);
}

QRegion EventStrip::visualRegionForSelection(const QItemSelection& selection) const {
    const int height = RowSize().height();
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex() || range.left() > modelColumn() || range.right() < modelColumn()) continue;
        region += QRect(-horizontalOffset(), range.top() * height - verticalOffset(), RowWidth(), range.height() * height);
    }
    return region;
}

void EventStrip::updateGeometries() {
    // QListView's own would lay every row out and ask the style for the scroll bars' sizes;
    // here the ranges follow from the row count. The item view's base has nothing to do: no
    // editors, nothing fetched later, and the size policy ignores the contents.
    geometries_due_ = false;
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    const int rows = Rows();
    if (rows == 0 || geometry().isEmpty()) {
        across->setRange(0, 0);
        down->setRange(0, 0);
        return;
    }
    const QSize row = RowSize();
    const QSize area = viewport()->size();
    across->setSingleStep(row.width());
    across->setPageStep(area.width());
    across->setRange(0, std::max(0, row.width() - area.width()));
    down->setSingleStep(row.height());
    down->setPageStep(area.height());
    down->setRange(0, std::max(0, rows * row.height() - area.height()));
}

QSize EventStrip::viewportSizeHint() const { return {RowSize().width(), Rows() * RowSize().height()}; }

void EventStrip::paintEvent(QPaintEvent* event) {
    const int height = RowSize().height();
    if (height <= 0) return;
    const QRect area = event->rect();
    const int offset = verticalOffset();
    const int first = std::max(0, area.top() + offset) / height;
    const int last = std::min(Rows() - 1, (area.bottom() + offset) / height);
    if (first > last) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    if (state & QStyle::State_Enabled) option.palette.setCurrentColorGroup(QPalette::Normal);
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QItemSelectionModel* selected = selectionModel();
    const int x = -horizontalOffset();
    const int width = RowWidth();
    QPainter painter(viewport());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        option.rect = QRect(x, row * height - offset, width, height);
        option.state = state;
        if (selected && selected->isSelected(index)) option.state |= QStyle::State_Selected;
        if (focus && index == current) option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void EventStrip::resizeEvent(QResizeEvent* event) { QAbstractItemView::resizeEvent(event); }

void EventStrip::scrollContentsBy(int dx, int dy) { QAbstractItemView::scrollContentsBy(dx, dy); }

void EventStrip::dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right, const QList<int>& roles) {
    QAbstractItemView::dataChanged(top_left, bottom_right, roles);
}

void EventStrip::MoveRowsFrom(int start, int rows) {
    const QRect area = viewport()->rect();
    const int top = std::max(area.top(), start * RowSize().height() - verticalOffset());
    if (top > area.bottom()) return;
    // What the move uncovers is painted: the new rows, or those that come up from below.
    viewport()->scroll(0, rows * RowSize().height(), QRect(area.left(), top, area.width(), area.bottom() + 1 - top));
}

void EventStrip::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex()) return;
    MoveRowsFrom(start, end - start + 1);
    UpdateGeometriesSoon();
}

void EventStrip::UpdateGeometriesSoon() {
    // A full list takes its new rows on top and drops as many at the bottom: set at each, the
    // scroll bar's range would grow and shrink back, and the scroll area lay out and repaint
    // its scroll bars twice. A posted call runs before the paint, which Qt posts at low
    // priority.
    if (geometries_due_) return;
    geometries_due_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (geometries_due_) updateGeometries();
        },
        Qt::QueuedConnection);
}

void EventStrip::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void EventStrip::RowsRemoved(const QModelIndex& parent, int start, int end) {
    if (parent != rootIndex()) return;
    MoveRowsFrom(start, start - end - 1);
    UpdateGeometriesSoon();
}

// A screen reader hears of the row that is picked or focused by its number: with every row
// shown, a row's place among the list's children is its row.
void EventStrip::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    if (QAccessible::isActive()) {
        const auto tell = [this](const QItemSelection& rows, QAccessible::Event kind) {
            if (rows.isEmpty() || rows.first().parent() != rootIndex()) return;
            QAccessibleEvent event(this, kind);
            event.setChild(rows.first().top());
            QAccessible::updateAccessibility(&event);
        };
        tell(selected, QAccessible::SelectionAdd);
        tell(deselected, QAccessible::SelectionRemove);
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

void EventStrip::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::currentChanged(current, previous);
}

}  // namespace activity
