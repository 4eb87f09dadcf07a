#pragma once
// The change events as the rows of a list, newest first. Each row keeps its event and, once it
// has been painted, its picture: frame and mask thumbnails and its line of text, opaque on the
// list's background. An event never scrolled into view costs no thumbnail, and a row painted
// again is one copy of pixels.

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <cstddef>
#include <deque>

#include "activity/ChangeEvent.h"
#include "activity/TextPieces.h"

namespace activity {

// "14:23:05  camera 1  2.08 %"
QString EventLine(const ChangeEvent& event);

class EventRows : public QAbstractListModel {
    Q_OBJECT
public:
    // Each thumbnail's size, and the gap between them and before the text.
    static constexpr int kThumbWidth = kMaskThumbWidth;
    static constexpr int kThumbHeight = kMaskThumbHeight;
    static constexpr int kGap = 4;
    static constexpr int kThumbsWidth = 2 * kThumbWidth + kGap;

    using QAbstractListModel::QAbstractListModel;

    // events is the monitor's list, newest first, of which the first `fresh` came since the
    // last call; rows past its end are dropped.
    void TakeIn(const std::deque<ChangeEvent>& events, std::size_t fresh);
    // The font and colours the pictures are made with; the pictures made so far are dropped.
    void UseLook(const QFont& font, QColor text, QColor base);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const ChangeEvent& Event(int row) const { return rows_.at(static_cast<std::size_t>(row)).event; }
    const QString& Line(int row) const;
    // The row's picture, kThumbHeight high: made at the first call and kept.
    const QImage& Picture(int row) const;

private:
    struct Row {
        ChangeEvent event;
        mutable QString line;
        mutable QImage picture;
    };

    std::deque<Row> rows_;
    TextPieces text_pieces_;
    QColor base_ = Qt::white;
};

}  // namespace activity
