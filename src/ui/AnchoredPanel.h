#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

// A panel whose children keep their distances to the edges they are
// anchored to: each is placed at its design rectangle for the panel's design
// size and moves or stretches with the panel from there.
class AnchoredPanel : public QWidget {
    Q_OBJECT

public:
    AnchoredPanel(const QSize &designSize, QWidget *parent = nullptr);

    // Anchored top-left by default; Right alone keeps the distance to the
    // right edge, Left | Right stretches the width, likewise for the height.
    void place(QWidget *child, const QRect &design, Qt::Edges anchors = Qt::TopEdge | Qt::LeftEdge);
    QSize sizeHint() const override { return m_designSize; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Placement {
        QWidget *child;
        QRect design;
        Qt::Edges anchors;
    };
    void arrange();

    QSize m_designSize;
    QList<Placement> m_placements;
};
