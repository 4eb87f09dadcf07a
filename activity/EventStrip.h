#pragma once
// The list of change events on the screen: rows of one size, newest first, so that row r lies
// at r row heights from the top and nothing is laid out. A row that comes in on top moves the
// rows shown below it as pixels; only the new row is painted.
//
// It is a QListView for what a screen reader sees: Qt gives its item-view accessible interface
// (one child a row, read from Qt::AccessibleTextRole or Qt::DisplayRole) by class name to
// QListView, QTableView and QTreeView only. Every part of QListView that lays its items out or
// reads that layout is replaced here, its item-view base called in its place.

#include <QListView>
#include <QSize>

namespace activity {

class EventStrip : public QListView {
    Q_OBJECT
public:
    explicit EventStrip(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    QSize viewportSizeHint() const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right, const QList<int>& roles = {}) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    int Rows() const;
    // Every row's size, as the delegate gives it for the view's font: measured once a look.
    QSize RowSize() const;
    // How wide a row is drawn: the whole viewport, or the row's own width where that is more.
    int RowWidth() const;
    // Rows that fit whole in the viewport, at least one.
    int RowsInView() const;
    // The rows from `start` on, moved by `rows` rows (down when positive) as pixels.
    void MoveRowsFrom(int start, int rows);
    void RowsRemoved(const QModelIndex& parent, int start, int end);
    // The scroll bars set once the model's changes of this turn are done.
    void UpdateGeometriesSoon();

    bool geometries_due_ = false;

    mutable QSize row_size_;
};

}  // namespace activity
